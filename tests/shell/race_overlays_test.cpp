// What the frame loop draws over the race on the virtual screen, looked at pixel by pixel: the
// start count in the middle of the screen while the truck waits, and the pause, which darkens the
// race under its centred lines.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/race_hud_testing.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/start_count_testing.h"
#include "raylib.h"
#include "shell/frame_drawing.h"
#include "shell/game_loading.h"
#include "shell/game_loop_testing.h"
#include "sprites/bitmap_text.h"
#include "sprites/game_audio.h"
#include "sprites/game_audio_testing.h"
#include "state/controls.h"
#include "state/game_state.h"
#include "support/gl_context.h"
#include "support/scripted_input.h"
#include "support/virtual_screen.h"

namespace
{
const std::vector<std::string> countTexts = {"3", "2", "1", "GO"};

// The count's sounds, told apart by their lengths.
std::vector<std::string> sounds;

void NoteSound(Sound sound)
{
    if (sound.frameCount == gameAudio.countBeep.frameCount)
    {
        sounds.push_back("beep");
    }
    else if (sound.frameCount == gameAudio.countGo.frameCount)
    {
        sounds.push_back("go");
    }
}

const unsigned char *PixelAt(const Image &picture, int x, int y)
{
    return static_cast<const unsigned char *>(picture.data) + 4 * (y * picture.width + x);
}

bool White(const Image &picture, int x, int y)
{
    const unsigned char *p = PixelAt(picture, x, y);
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

class RaceOverlays : public ::testing::Test
{
protected:
    ScriptedInput keys;
    SeamGuard noted = SetSoundPlayer({NoteSound, [](Sound) { return false; }});

    void SetUp() override
    {
        EnsureGlContext();
        // The count's sounds are told apart by their lengths, which only a loaded sound has.
        if (!IsAudioDeviceReady())
        {
            InitAudioDevice();
        }
        OpenVirtualScreen();
        ASSERT_TRUE(LoadGame());
        FinishLoading();
        sounds.clear();
    }

    void TearDown() override
    {
        for (RenderTexture2D &target : references)
        {
            UnloadRenderTexture(target);
        }
        for (Image &picture : countPictures)
        {
            UnloadImage(picture);
        }
    }

    Image Frame()
    {
        RunFrame();
        keys.EndFrame();
        return ReadRenderTarget(virtualScreen);
    }

    // The text in the game's font four times its size, centred on the virtual screen, in the
    // count's colour, on nothing.
    Image CountPicture(const std::string &text)
    {
        RenderTexture2D target = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
        references.push_back(target);
        BeginTextureMode(target);
        ClearBackground(BLANK);
        const float width = 32.0f * static_cast<float>(text.size());
        DrawBitmapText(text, {(GameState::virtualWidth - width) / 2.0f, 104.0f, width, 32.0f}, 4.0f,
                       text == "GO" ? countGoColor : countNumberColor);
        EndTextureMode();
        return ReadRenderTarget(target);
    }

    // How many of the text's opaque pixels the frame shows as they are, out of how many.
    static std::pair<int, int> Covered(const Image &frame, const Image &text)
    {
        int opaque = 0;
        int same = 0;
        for (int y = 0; y < text.height; y++)
        {
            for (int x = 0; x < text.width; x++)
            {
                const unsigned char *t = PixelAt(text, x, y);
                if (t[3] != 255)
                {
                    continue;
                }
                opaque++;
                const unsigned char *f = PixelAt(frame, x, y);
                same += (f[0] == t[0] && f[1] == t[1] && f[2] == t[2]) ? 1 : 0;
            }
        }
        return {same, opaque};
    }

    // The frame shows exactly this one of the count's texts in the middle, or none of them ("").
    void ExpectCountShown(const Image &frame, const std::string &expected)
    {
        for (size_t i = 0; i < countTexts.size(); i++)
        {
            const auto [same, opaque] = Covered(frame, countPictures[i]);
            ASSERT_GT(opaque, 20) << countTexts[i];
            if (countTexts[i] == expected)
            {
                EXPECT_EQ(same, opaque) << expected << " is not drawn whole in the middle";
            }
            else
            {
                EXPECT_LT(same, opaque) << countTexts[i] << " drawn where " << expected << " was to be";
            }
        }
    }

    void Prepare()
    {
        for (const std::string &text : countTexts)
        {
            countPictures.push_back(CountPicture(text));
        }
    }

    std::vector<RenderTexture2D> references;
    std::vector<Image> countPictures;
};

// Set up as Play and R set a race up, the race screen counts 3, 2 and 1 for eight frames each with
// a beep at each, the truck standing and the clock at 0 whatever is held; then GO, with its own
// sound, as the clock starts and the truck drives, showing for eight frames of the race. Frames
// of any length count the same.
TEST_F(RaceOverlays, TheStartCountShowsThreeTwoOneGoInTheMiddleWhileTheTruckWaits)
{
    ASSERT_GT(gameAudio.countBeep.frameCount, 0u);
    ASSERT_NE(gameAudio.countBeep.frameCount, gameAudio.countGo.frameCount);
    Prepare();
    game.screen = ScreenState::Race;
    ResetRaceToStart();
    keys.held = {KEY_W, KEY_D, KEY_LEFT_SHIFT};
    keys.frameTime = 0.5f;
    for (int frame = 1; frame <= GameState::startCountLength + 4; frame++)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        sounds.clear();
        Image shown = Frame();
        const std::string expected = frame <= GameState::startCountLength ? countTexts[(frame - 1) / 8] : "";
        ExpectCountShown(shown, expected);
        UnloadImage(shown);
        if ((frame - 1) % 8 == 0 && frame <= GameState::startCountLength)
        {
            EXPECT_EQ(sounds, std::vector<std::string>{frame == 25 ? "go" : "beep"});
        }
        else
        {
            EXPECT_TRUE(sounds.empty()) << sounds.front();
        }
        if (frame <= countHeldFrames)
        {
            EXPECT_EQ(game.truckPos.x, race.circuit.start.x);
            EXPECT_EQ(game.truckPos.y, race.circuit.start.y);
            EXPECT_EQ(game.heading, race.circuit.startHeading);
            EXPECT_EQ(game.speed, 0.0f);
            EXPECT_EQ(game.raceFrames, 0);
            EXPECT_TRUE(race.record.frames.empty());
        }
        else
        {
            EXPECT_EQ(game.raceFrames, frame - countHeldFrames);
            EXPECT_EQ(race.record.frames.size(), static_cast<size_t>(frame - countHeldFrames));
        }
    }
    EXPECT_GT(game.speed, 0.0f) << "W drives from GO on";
    EXPECT_NE(game.truckPos.x, race.circuit.start.x);

    // R restarts into the count: its 3 in the frame of the key, the truck back at the start.
    keys.Press(KEY_R);
    Image restarted = Frame();
    ExpectCountShown(restarted, "3");
    UnloadImage(restarted);
    EXPECT_EQ(sounds, std::vector<std::string>{"beep"});
    EXPECT_EQ(game.truckPos.x, race.circuit.start.x);
    EXPECT_EQ(game.raceFrames, 0);
}

// Escape during the count stops it where it is, under the pause, and a second Escape goes on
// from there: the frames it was paused for are no frames of the count.
TEST_F(RaceOverlays, ThePauseHoldsTheCountWhereItIs)
{
    Prepare();
    game.screen = ScreenState::Race;
    ResetRaceToStart();
    for (int frame = 0; frame < 10; frame++)
    {
        UnloadImage(Frame());
    }
    ASSERT_EQ(StartCountText(), "2");
    keys.Press(KEY_ESCAPE);
    UnloadImage(Frame());
    ASSERT_TRUE(game.paused);
    keys.held = {KEY_W};
    sounds.clear();
    for (int frame = 0; frame < 30; frame++)
    {
        UnloadImage(Frame());
    }
    EXPECT_EQ(game.startCountFrames, 11);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(game.truckPos.x, race.circuit.start.x);
    EXPECT_EQ(game.raceFrames, 0);
    keys.held.clear();
    keys.Press(KEY_ESCAPE);
    UnloadImage(Frame());
    ASSERT_FALSE(game.paused);
    // Eleven frames of the count ran; thirteen more are the last of its 1, and the next is GO.
    for (int frame = 0; frame < 13; frame++)
    {
        UnloadImage(Frame());
    }
    EXPECT_EQ(game.raceFrames, 0);
    Image go = Frame();
    ExpectCountShown(go, "GO");
    UnloadImage(go);
    EXPECT_EQ(game.raceFrames, 1);
}

// The pause darkens the whole race screen, the clock and the counters with it, and writes
// "PAUSED" and under it the keys that restart the race and leave it, each line centred.
TEST_F(RaceOverlays, ThePauseDarkensTheRaceUnderItsCentredLines)
{
    for (Action action : {Action::Restart, Action::LeaveRace})
    {
        for (const ActionControlNames &names : NameControls())
        {
            if (names.action == action)
            {
                EXPECT_NE(std::string(pauseKeysText).find(names.keys.front() + ":"), std::string::npos)
                    << names.purpose;
            }
        }
    }
    game.screen = ScreenState::Race;
    StartRace();
    game.truckPos = race.circuit.start;
    game.heading = race.circuit.startHeading;
    Image running = Frame();
    game.paused = true;
    Image paused = Frame();

    const float left = 1.0f - pauseShade.a / 255.0f;
    int wrong = 0;
    struct Line
    {
        int top;
        int bottom;
        int whites = 0;
        int minX = GameState::virtualWidth;
        int maxX = -1;
    };
    Line lines[] = {{pausedY, pausedY + pausedFontSize}, {pauseKeysY, pauseKeysY + pauseKeysFontSize}};
    for (int y = 0; y < GameState::virtualHeight; y++)
    {
        for (int x = 0; x < GameState::virtualWidth; x++)
        {
            EXPECT_FALSE(White(running, x, y) && y >= pausedY && y < pauseKeysY + pauseKeysFontSize)
                << "the race itself draws white where the pause's lines go, at " << x << ", " << y;
            if (White(paused, x, y))
            {
                bool inLine = false;
                for (Line &line : lines)
                {
                    if (y >= line.top && y < line.bottom)
                    {
                        inLine = true;
                        line.whites++;
                        line.minX = std::min(line.minX, x);
                        line.maxX = std::max(line.maxX, x);
                    }
                }
                EXPECT_TRUE(inLine) << "white away from the pause's lines at " << x << ", " << y;
                continue;
            }
            const unsigned char *before = PixelAt(running, x, y);
            const unsigned char *after = PixelAt(paused, x, y);
            bool same = after[3] == 255;
            for (int channel = 0; channel < 3; channel++)
            {
                same = same && std::abs(after[channel] - before[channel] * left) <= 1.5f;
            }
            wrong += same ? 0 : 1;
        }
    }
    // Every pixel but the lines' white ones is the race's, darkened, and the screen stays opaque.
    EXPECT_EQ(wrong, 0);
    for (const Line &line : lines)
    {
        SCOPED_TRACE("the line at y " + std::to_string(line.top));
        EXPECT_GT(line.whites, 40);
        EXPECT_NEAR((line.minX + line.maxX) / 2.0f, GameState::virtualWidth / 2.0f, 2.0f);
    }
    EXPECT_GT(lines[1].maxX - lines[1].minX, lines[0].maxX - lines[0].minX) << "the keys' line is the longer";
    UnloadImage(running);
    UnloadImage(paused);
}
} // namespace
