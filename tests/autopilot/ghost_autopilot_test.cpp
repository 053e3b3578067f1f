// Racing your best through the real frame steps: the autopilot's first race on a circuit leaves
// its ghost, the next races are run against it (its truck on screen where the file says, the
// splits under the clock, H to hide it), and only a faster race replaces it.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "autopilot/autopilot_race.h"
#include "race/circuit.h"
#include "race/ghost_race.h"
#include "race/race_hud_testing.h"
#include "race/race_recorder.h"
#include "race/race_rules.h"
#include "race/race_splits.h"
#include "race/race_state.h"
#include "raylib.h"
#include "save/ghost_file.h"
#include "shell/circuit_option.h"
#include "shell/frame_drawing.h"
#include "sprites/sprite_registry.h"
#include "state/game_state.h"
#include "support/scratch_folder.h"
#include "support/text_file.h"
#include "support/virtual_screen.h"

namespace fs = std::filesystem;

namespace
{
// The clock as the screen shows it, in hundredths.
int32_t ShownHundredths(int32_t clock)
{
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
    std::sscanf(FormatRaceClock(clock).c_str(), "%d:%d.%d", &minutes, &seconds, &hundredths);
    return (minutes * 60 + seconds) * 100 + hundredths;
}

// "21.05"; "+0.40" or "-1.25" with a sign.
std::string Seconds(int32_t hundredths, bool withSign = false)
{
    char text[32];
    const int32_t size = std::abs(hundredths);
    std::snprintf(text, sizeof(text), "%s%d.%02d",
                  hundredths < 0 ? "-" : (withSign && hundredths > 0 ? "+" : ""), size / 100, size % 100);
    return text;
}

struct Pose
{
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
};

// A race as the test saw it, frame by frame.
struct SeenRace
{
    std::vector<Pose> frames; // the truck after each frame in which the clock ran
    std::vector<int32_t> hits;
    std::vector<int32_t> lapEnds;
    // What showed under the clock after each hit ("" for nothing) and after each lap's end.
    std::vector<std::string> splits;
    std::vector<Color> splitColors;
    std::vector<std::string> lapTexts;
};

// A ghost file as the test reads it, apart from the game's reader.
struct GhostLines
{
    std::string firstLine;
    std::string circuit;
    int32_t time = -1;
    std::vector<int32_t> laps;
    std::vector<int32_t> hits;
    std::string start;
    std::vector<Pose> frames;
    // Each frame's inputs, as the file writes them.
    std::vector<std::string> inputs;
    bool wellFormed = false;
};

std::vector<int32_t> Numbers(std::istringstream &line)
{
    std::vector<int32_t> numbers;
    int32_t number = 0;
    while (line >> number)
    {
        numbers.push_back(number);
    }
    return numbers;
}

GhostLines ReadGhostLines(const fs::path &path)
{
    GhostLines ghost;
    std::istringstream text(ReadWholeFile(path));
    std::string line;
    std::string name;
    std::getline(text, ghost.firstLine);
    std::getline(text, line);
    std::istringstream(line) >> name >> ghost.circuit;
    std::getline(text, line);
    std::istringstream(line) >> name >> ghost.time;
    std::getline(text, line);
    std::istringstream laps(line);
    laps >> name;
    ghost.laps = Numbers(laps);
    std::getline(text, line);
    std::istringstream hits(line);
    hits >> name;
    ghost.hits = Numbers(hits);
    std::getline(text, ghost.start);
    std::getline(text, line);
    size_t count = 0;
    std::istringstream(line) >> name >> count;
    while (std::getline(text, line))
    {
        Pose pose;
        char inputs[32] = {};
        if (std::sscanf(line.c_str(), "%f %f %f %31s", &pose.x, &pose.y, &pose.heading, inputs) != 4)
        {
            return ghost;
        }
        ghost.frames.push_back(pose);
        ghost.inputs.push_back(inputs);
    }
    ghost.wellFormed = ghost.frames.size() == count;
    return ghost;
}

bool SameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The lines of the file are the race as it was driven: its time, laps and hits as the clock showed
// them, and one line per race frame with the truck's place and heading to two decimals.
void ExpectGhostOf(const SeenRace &seen, const GhostLines &ghost)
{
    ASSERT_TRUE(ghost.wellFormed);
    EXPECT_EQ(ghost.firstLine, "zorvants ghost 2");
    // The race starts at GO, where the frame counter starts its cycle.
    EXPECT_TRUE(ghost.start == "start 0 0" || ghost.start == "start 0 1") << ghost.start;
    EXPECT_EQ(ghost.circuit, race.circuit.id);
    ASSERT_EQ(seen.lapEnds.size(), 3u);
    EXPECT_EQ(ghost.time, seen.lapEnds[2]);
    EXPECT_EQ(ghost.laps, (std::vector<int32_t>{seen.lapEnds[0], seen.lapEnds[1] - seen.lapEnds[0],
                                                seen.lapEnds[2] - seen.lapEnds[1]}));
    EXPECT_EQ(ghost.hits, seen.hits);
    ASSERT_EQ(ghost.frames.size(), seen.frames.size());
    // The clock counts race frames, 24 a second: the time is its frames' to the hundredth.
    EXPECT_EQ(ghost.time, static_cast<int32_t>(ghost.frames.size() * 100 / GameState::framesPerSecond));
    for (size_t i = 0; i < seen.frames.size(); i++)
    {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_NEAR(ghost.frames[i].x, seen.frames[i].x, 0.0051f);
        EXPECT_NEAR(ghost.frames[i].y, seen.frames[i].y, 0.0051f);
        // In one turn, 0 to 360; 360.00 is as good as 0.00.
        EXPECT_NEAR(std::remainder(ghost.frames[i].heading - seen.frames[i].heading, 360.0f), 0.0f, 0.0051f);
    }
}

// The game's own reader races the ghost the game wrote.
void ExpectRaced(const fs::path &path)
{
    Ghost read;
    std::string reason;
    EXPECT_EQ(ReadGhostFile(path.string(), race.circuit.id, read, reason), GhostRead::Loaded) << reason;
}

// The virtual screen as it is now, the right way up.
Image VirtualScreenPicture()
{
    return ReadRenderTarget(virtualScreen);
}

// The picture with the truck drawn over it, whole, at a place and heading of the virtual screen,
// darkened as the pause darkens the race under it.
Image WithOpaqueTruck(const Image &picture, Vector2 corner, float heading)
{
    const unsigned char left = static_cast<unsigned char>(255 - pauseShade.a);
    const Color paused = {left, left, left, 255};
    RenderTexture2D target = LoadRenderTexture(picture.width, picture.height);
    Texture2D under = LoadTextureFromImage(picture);
    BeginTextureMode(target);
    ClearBackground(BLACK);
    DrawTexture(under, 0, 0, WHITE);
    DrawTexturePro(*FindSpriteTexture(truckSprite), {0.0f, 0.0f, 48.0f, 48.0f},
                   {corner.x, corner.y, 16.0f, 16.0f}, {0.0f, 0.0f}, heading, paused);
    EndTextureMode();
    Image drawn = ReadRenderTarget(target);
    UnloadTexture(under);
    UnloadRenderTexture(target);
    return drawn;
}

class GhostAutopilotTest : public AutopilotRaceTest
{
protected:
    ScratchFolder scratch{"zorvants-ghosts"};
    fs::path ghostPath;

    // Saving into the scratch folder, where the ghosts' folder is not made yet.
    void SetUp() override
    {
        AutopilotRaceTest::SetUp();
        ASSERT_FALSE(scratch.path.empty());
        game.saveFileName = (scratch.path / "sav").string();
        game.saveEnabled = true;
    }

    void ChooseFigureEight()
    {
        std::string refused;
        ASSERT_TRUE(ChooseCircuit("assets/circuits/figure8.tmx", refused)) << refused;
        LoadCircuitMap();
        ghostPath = scratch.path / "ghosts" / (race.circuit.id + ".ghost");
    }

    // One frame, with what it did to the race written down: a race frame's truck, the hits (a
    // checkpoint reached away from the finish, a lap's end), and what they showed under the clock.
    void SeenFrame(SeenRace &seen)
    {
        const int32_t clockBefore = game.raceFrames;
        const int lapBefore = game.lap;
        const bool endingBefore = game.transitionActive;
        std::vector<bool> hitBefore;
        for (const Checkpoint &checkpoint : checkpoints)
        {
            hitBefore.push_back(checkpoint.hit);
        }
        Frame();
        if (game.raceFrames != clockBefore)
        {
            seen.frames.push_back({game.truckPos.x, game.truckPos.y, game.heading});
        }
        const int32_t now = ShownHundredths(game.raceFrames);
        const size_t hitsBefore = seen.hits.size();
        const bool lapEnded = game.lap != lapBefore || (!endingBefore && game.transitionActive);
        for (size_t i = 0; !lapEnded && i < checkpoints.size(); i++)
        {
            const bool onFinish =
                checkpoints[i].x == race.circuit.finish.x && checkpoints[i].y == race.circuit.finish.y;
            if (!hitBefore[i] && checkpoints[i].hit && !onFinish)
            {
                seen.hits.push_back(now);
            }
        }
        if (lapEnded)
        {
            seen.hits.push_back(now);
            seen.lapEnds.push_back(now);
            seen.lapTexts.push_back(NoticeShows(race.notices.lap) ? race.notices.lap.text : "");
        }
        if (seen.hits.size() > hitsBefore)
        {
            seen.splits.push_back(NoticeShows(race.notices.split) ? race.notices.split.text : "");
            seen.splitColors.push_back(race.notices.split.color);
        }
    }

    // A race from the title screen: after the start count, the truck left standing for a number of frames,
    // then the autopilot to the end; `between` is called after each race frame with the race so far, and may
    // run frames of its own through SeenFrame.
    SeenRace Race(int standingFrames, const std::function<void(SeenRace &)> &between = {})
    {
        ClickPlay();
        RunWhileOn(ScreenState::Title, 1.0f);
        EXPECT_EQ(game.screen, ScreenState::Race);
        RunStartCount();
        SeenRace seen;
        for (int frame = 0; frame < frameLimit && !game.transitionActive; frame++)
        {
            script.held = frame < standingFrames ? std::set<int>{} : AutopilotKeys();
            const size_t framesBefore = seen.frames.size();
            SeenFrame(seen);
            if (between && seen.frames.size() > framesBefore && !game.transitionActive)
            {
                between(seen);
            }
        }
        EXPECT_TRUE(game.transitionActive) << "the autopilot got lost at (" << game.truckPos.x << ", "
                                           << game.truckPos.y << ") on lap " << game.lap;
        script.held.clear();
        RunWhileOn(ScreenState::Race, 3.0f);
        EXPECT_EQ(game.screen, ScreenState::Title);
        return seen;
    }

    // Holds a key for one frame.
    void Tap(SeenRace &seen, int key)
    {
        script.held = {};
        script.Press(key);
        SeenFrame(seen);
        script.Release(key);
    }
};

// Each split is the difference to the ghost's hit of the same number, green ahead, red behind.
void ExpectSplits(const SeenRace &seen, const GhostLines &ghost)
{
    ASSERT_EQ(seen.splits.size(), seen.hits.size());
    for (size_t i = 0; i < seen.hits.size(); i++)
    {
        SCOPED_TRACE("hit " + std::to_string(i));
        ASSERT_LT(i, ghost.hits.size());
        const int32_t difference = seen.hits[i] - ghost.hits[i];
        EXPECT_EQ(seen.splits[i], Seconds(difference, true));
        if (difference != 0)
        {
            EXPECT_TRUE(SameColor(seen.splitColors[i], difference < 0 ? GREEN : RED));
        }
    }
}

void ExpectLapTimes(const SeenRace &seen)
{
    ASSERT_EQ(seen.lapTexts.size(), 3u);
    for (size_t lap = 0; lap < 3; lap++)
    {
        const int32_t start = lap == 0 ? 0 : seen.lapEnds[lap - 1];
        EXPECT_EQ(seen.lapTexts[lap], "LAP " + Seconds(seen.lapEnds[lap] - start)) << "lap " << lap + 1;
    }
}

TEST_F(GhostAutopilotTest, TheFigureEightIsRacedAgainstItsBestAndOnlyAFasterRaceReplacesIt)
{
    ChooseFigureEight();

    // The first race stands three seconds at the start. No ghost to race, so no splits, but the lap
    // times; it becomes the ghost.
    const SeenRace first = Race(72);
    ExpectLapTimes(first);
    for (const std::string &split : first.splits)
    {
        EXPECT_EQ(split, "") << "a split without a ghost";
    }
    ASSERT_TRUE(fs::exists(ghostPath));
    const GhostLines firstGhost = ReadGhostLines(ghostPath);
    ExpectGhostOf(first, firstGhost);
    ExpectRaced(ghostPath);
    EXPECT_TRUE(race.last.finished);
    EXPECT_EQ(race.last.time, first.lapEnds[2]);
    EXPECT_TRUE(race.last.newBest);
    RecordProperty("ghostBytes", static_cast<int>(fs::file_size(ghostPath)));
    RecordProperty("ghostFrames", static_cast<int>(firstGhost.frames.size()));

    // The second race starts at once: faster, it replaces the ghost, and every split is its lead.
    const SeenRace second = Race(0);
    ExpectLapTimes(second);
    ExpectSplits(second, firstGhost);
    ASSERT_LT(second.lapEnds[2], first.lapEnds[2]) << "the second seen was to be the faster";
    const GhostLines secondGhost = ReadGhostLines(ghostPath);
    ExpectGhostOf(second, secondGhost);
    ExpectRaced(ghostPath);
    EXPECT_TRUE(race.last.newBest);

    // The third race stands at the start for five seconds while the ghost drives off. Paused with
    // the ghost well apart, it is drawn where its file says for the race frame on screen; H hides
    // it, and the choice goes into the save.
    bool looked = false;
    const auto lookAtTheGhost = [&](SeenRace &seen)
    {
        const size_t next = std::min(seen.frames.size(), secondGhost.frames.size() - 1);
        const float apart = std::hypot(game.truckPos.x - secondGhost.frames[next].x,
                                       game.truckPos.y - secondGhost.frames[next].y);
        if (looked || apart < 32.0f || apart > 90.0f)
        {
            return;
        }
        looked = true;
        Tap(seen, KEY_ESCAPE);
        ASSERT_TRUE(game.paused);
        SeenFrame(seen);
        const size_t frameOnScreen = seen.frames.size() - 1;
        ASSERT_EQ(race.record.frames.size(), seen.frames.size());
        const Pose &drawn = secondGhost.frames[frameOnScreen];
        const Pose &before = secondGhost.frames[frameOnScreen - 1];
        ASSERT_TRUE(drawn.x != before.x || drawn.y != before.y) << "the ghost is to be on its way";
        const Vector2 corner = {128.0f + game.truckPos.x - drawn.x, 120.0f + game.truckPos.y - drawn.y};
        Image shown = VirtualScreenPicture();

        Tap(seen, KEY_H);
        EXPECT_FALSE(race.ghost.shown);
        EXPECT_NE(ReadWholeFile(game.saveFileName).find("ghost||0,0,0,0\n"), std::string::npos);
        Image hidden = VirtualScreenPicture();
        Image opaque = WithOpaqueTruck(hidden, corner, drawn.heading);

        // Half of the truck over the picture without it, and the rest of the picture as it was;
        // the virtual screen stays opaque under the ghost. The rows of the pause's lines, drawn
        // over the ghost, are left out.
        const auto *withGhost = static_cast<const unsigned char *>(shown.data);
        const auto *without = static_cast<const unsigned char *>(hidden.data);
        const auto *whole = static_cast<const unsigned char *>(opaque.data);
        int ghostPixels = 0;
        int wrongPixels = 0;
        for (int i = 0; i < shown.width * shown.height * 4; i++)
        {
            const int row = i / 4 / shown.width;
            if ((row >= pausedY && row < pausedY + pausedFontSize) ||
                (row >= pauseKeysY && row < pauseKeysY + pauseKeysFontSize))
            {
                continue;
            }
            const int half = (without[i] + whole[i] + 1) / 2;
            ghostPixels += (i % 4 == 0 && whole[i] != without[i]) ? 1 : 0;
            wrongPixels += std::abs(withGhost[i] - half) > 3 ? 1 : 0;
        }
        EXPECT_GT(ghostPixels, 30) << "the truck drawn at (" << corner.x << ", " << corner.y
                                   << ") shows nothing";
        EXPECT_EQ(wrongPixels, 0) << "the ghost is not at (" << corner.x << ", " << corner.y << ")";
        UnloadImage(shown);
        UnloadImage(hidden);
        UnloadImage(opaque);

        Tap(seen, KEY_H);
        EXPECT_TRUE(race.ghost.shown);
        EXPECT_NE(ReadWholeFile(game.saveFileName).find("ghost||1,0,0,0\n"), std::string::npos);
        Tap(seen, KEY_ESCAPE);
        ASSERT_FALSE(game.paused);
    };
    const std::string kept = ReadWholeFile(ghostPath);
    const SeenRace third = Race(120, lookAtTheGhost);
    EXPECT_TRUE(looked) << "the ghost never came into view";
    ASSERT_GT(third.lapEnds[2], second.lapEnds[2]) << "the third seen was to be the slower";
    ExpectSplits(third, secondGhost);
    // Slower, it leaves the second's ghost as it is; the ghost waits at its last place once its
    // race is over.
    EXPECT_EQ(ReadWholeFile(ghostPath), kept);
    EXPECT_FALSE(race.last.newBest);
    EXPECT_EQ(race.last.time, third.lapEnds[2]);
    ASSERT_GT(race.record.frames.size(), race.ghost.ghost.frames.size());
    EXPECT_EQ(CurrentGhostFrame(), &race.ghost.ghost.frames.back());
}

// The shipped circuit keeps its ghost under its own id, beside the figure eight's.
TEST_F(GhostAutopilotTest, TheShippedCircuitsFirstRaceLeavesItsGhost)
{
    const SeenRace seen = Race(0);
    const fs::path path = scratch.path / "ghosts" / (race.circuit.id + ".ghost");
    ASSERT_TRUE(fs::exists(path));
    ExpectGhostOf(seen, ReadGhostLines(path));
    ExpectRaced(path);
    ExpectLapTimes(seen);
    RecordProperty("ghostBytes", static_cast<int>(fs::file_size(path)));
    RecordProperty("ghostFrames", static_cast<int>(seen.frames.size()));
}
} // namespace
