// The last race on the title screen, through the real frame steps: after each finished race on the
// figure eight the title shows its time, its laps with the fastest marked and NEW BEST when it beat
// the best; a race left from the pause shows nothing new, and choosing another circuit puts the
// last race away for good.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "autopilot/autopilot_race.h"
#include "race/circuit.h"
#include "race/race_hud_testing.h"
#include "race/race_splits.h"
#include "race/race_state.h"
#include "raylib.h"
#include "shell/circuit_option.h"
#include "shell/frame_drawing.h"
#include "shell/last_race_panel.h"
#include "state/game_state.h"
#include "support/scratch_folder.h"
#include "support/virtual_screen.h"

namespace fs = std::filesystem;

namespace
{
// The panel's colours: the fastest lap green, NEW BEST orange, over its dark band.
constexpr Color bestLapGreen = {0, 228, 48, 255};
constexpr Color newBestOrange = {255, 161, 0, 255};
constexpr Color white = {255, 255, 255, 255};

// Where the panel's lines lie on the virtual screen, left of the leaderboard.
struct Strip
{
    int top;
    int bottom;
};
constexpr Strip lapStrips[] = {{116, 124}, {126, 134}, {136, 144}};
constexpr Strip newBestStrip = {150, 158};
constexpr Strip timeStrip = {104, 112};
constexpr int panelRight = 94;

// "mm:ss.hh", written here apart from the game's formatting.
std::string Clock(int32_t hundredths)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%02d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}

Image VirtualScreenPicture()
{
    return ReadRenderTarget(virtualScreen);
}

// Pixels of a colour, each channel within 2, in a strip of the panel.
int CountPixels(const Image &picture, Strip strip, Color color)
{
    const auto *pixels = static_cast<const unsigned char *>(picture.data);
    int count = 0;
    for (int y = strip.top; y < strip.bottom; y++)
    {
        for (int x = 0; x < panelRight; x++)
        {
            const unsigned char *p = pixels + 4 * (y * picture.width + x);
            count += std::abs(p[0] - color.r) <= 2 && std::abs(p[1] - color.g) <= 2 &&
                             std::abs(p[2] - color.b) <= 2
                         ? 1
                         : 0;
        }
    }
    return count;
}

// A race as the race clock showed it at each lap's end, in hundredths.
struct FinishedRace
{
    std::vector<int32_t> lapEnds;
};

class LastRaceAutopilotTest : public AutopilotRaceTest
{
protected:
    ScratchFolder scratch{"zorvants-last-race"};

    void SetUp() override
    {
        AutopilotRaceTest::SetUp();
        ASSERT_FALSE(scratch.path.empty());
        game.saveFileName = (scratch.path / "sav").string();
        game.saveEnabled = true;
        std::string refused;
        ASSERT_TRUE(ChooseCircuit("assets/circuits/figure8.tmx", refused)) << refused;
        LoadCircuitMap();
        script.frameTime = frameTime;
        script.focused = true;
    }

    void Tap(int key)
    {
        script.Press(key);
        Frame();
        script.Release(key);
    }

    // Enter on the title screen, as a player races the same circuit again, and the start count.
    void StartWithEnter()
    {
        ASSERT_EQ(game.screen, ScreenState::Title);
        Tap(KEY_ENTER);
        RunWhileOn(ScreenState::Title, 1.0f);
        ASSERT_EQ(game.screen, ScreenState::Race);
        RunStartCount();
    }

    // The truck left standing for a number of frames, then the autopilot to the end and back on
    // the title screen, its picture prepared.
    FinishedRace Race(int standingFrames)
    {
        FinishedRace race;
        StartWithEnter();
        for (int frame = 0; frame < standingFrames; frame++)
        {
            script.held.clear();
            Frame();
        }
        int lap = game.lap;
        for (int frame = 0; frame < frameLimit && !game.transitionActive; frame++)
        {
            script.held = AutopilotKeys();
            Frame();
            if (game.lap != lap || game.transitionActive)
            {
                int minutes = 0;
                int seconds = 0;
                int hundredths = 0;
                std::sscanf(FormatRaceClock(game.raceFrames).c_str(), "%d:%d.%d", &minutes, &seconds,
                            &hundredths);
                race.lapEnds.push_back((minutes * 60 + seconds) * 100 + hundredths);
                lap = game.lap;
            }
        }
        EXPECT_TRUE(game.transitionActive) << "the autopilot got lost on lap " << game.lap;
        script.held.clear();
        RunWhileOn(ScreenState::Race, 3.0f);
        EXPECT_EQ(game.screen, ScreenState::Title);
        Frame();
        Frame();
        return race;
    }

    // The title shows the race: the panel's numbers and lines, and on the virtual screen the
    // fastest lap alone in green and NEW BEST in orange only when it beat the best.
    static void ExpectShown(const FinishedRace &race, bool newBest)
    {
        ASSERT_EQ(race.lapEnds.size(), 3u);
        const std::vector<int32_t> laps = {race.lapEnds[0], race.lapEnds[1] - race.lapEnds[0],
                                           race.lapEnds[2] - race.lapEnds[1]};
        const int fastest = static_cast<int>(std::min_element(laps.begin(), laps.end()) - laps.begin());

        const LastRacePanel panel = CurrentLastRacePanel();
        ASSERT_TRUE(panel.shown);
        EXPECT_EQ(panel.time, race.lapEnds[2]);
        EXPECT_EQ(panel.bestLap, fastest);
        EXPECT_EQ(panel.newBest, newBest);
        const LastRaceLines lines = LastRaceText(panel);
        EXPECT_EQ(lines.time, Clock(race.lapEnds[2]));
        for (size_t lap = 0; lap < 3; lap++)
        {
            const std::string marked = static_cast<int>(lap) == fastest ? "<" : "";
            EXPECT_EQ(lines.laps[lap], std::to_string(lap + 1) + " " + Clock(laps[lap]) + marked);
        }
        EXPECT_EQ(lines.newBest, newBest ? "NEW BEST" : "");

        Image picture = VirtualScreenPicture();
        EXPECT_GT(CountPixels(picture, timeStrip, white), 40) << "the race's time";
        for (size_t lap = 0; lap < 3; lap++)
        {
            SCOPED_TRACE("lap " + std::to_string(lap + 1));
            const bool marked = static_cast<int>(lap) == fastest;
            EXPECT_EQ(CountPixels(picture, lapStrips[lap], bestLapGreen) > 40, marked);
            EXPECT_EQ(CountPixels(picture, lapStrips[lap], white) > 40, !marked);
        }
        EXPECT_EQ(CountPixels(picture, newBestStrip, newBestOrange) > 40, newBest);
        UnloadImage(picture);
    }

    static bool PanelOnScreen()
    {
        Image picture = VirtualScreenPicture();
        int lit = 0;
        for (const Strip &strip : lapStrips)
        {
            lit += CountPixels(picture, strip, white) + CountPixels(picture, strip, bestLapGreen);
        }
        UnloadImage(picture);
        return lit > 0;
    }
};

TEST_F(LastRaceAutopilotTest, TheTitleShowsTheLastFinishedRaceUntilTheCircuitIsChanged)
{
    const std::string figureEight = race.circuit.id;
    EXPECT_FALSE(CurrentLastRacePanel().shown) << "a last race before any race";
    EXPECT_FALSE(PanelOnScreen());

    // The first race has no best to beat.
    const FinishedRace first = Race(0);
    ExpectShown(first, true);

    // Enter races the figure eight again; left from the pause, that race is no last race, and the
    // first stays on the title.
    StartWithEnter();
    EXPECT_EQ(race.circuit.id, figureEight);
    for (int frame = 0; frame < 48; frame++)
    {
        script.held = AutopilotKeys();
        Frame();
    }
    script.held.clear();
    Tap(KEY_ESCAPE);
    ASSERT_TRUE(game.paused);
    Tap(KEY_Q);
    RunWhileOn(ScreenState::Race, 1.0f);
    ASSERT_EQ(game.screen, ScreenState::Title);
    Frame();
    Frame();
    ExpectShown(first, true);

    // Three seconds standing at the start make the next race slower: shown, without NEW BEST.
    const FinishedRace slower = Race(72);
    ASSERT_GT(slower.lapEnds.back(), first.lapEnds.back());
    EXPECT_EQ(race.circuit.id, figureEight);
    ExpectShown(slower, false);

    // Another circuit puts it away, and choosing the figure eight again does not bring it back.
    Tap(KEY_RIGHT);
    ASSERT_NE(race.circuit.id, figureEight);
    Frame();
    Frame();
    EXPECT_FALSE(CurrentLastRacePanel().shown);
    EXPECT_FALSE(PanelOnScreen());
    Tap(KEY_LEFT);
    ASSERT_EQ(race.circuit.id, figureEight);
    Frame();
    Frame();
    EXPECT_FALSE(CurrentLastRacePanel().shown);
    EXPECT_FALSE(PanelOnScreen());
}
} // namespace
