// The frame loop's own rules, driven frame by frame through the real RunFrame.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/noise_ground.h"
#include "race/race_rules.h"
#include "race/race_splits.h"
#include "race/race_state.h"
#include "raylib.h"
#include "save/circuit_records.h"
#include "save/ghost_file.h"
#include "shell/frame_drawing.h"
#include "shell/game_loading.h"
#include "shell/game_loop_testing.h"
#include "shell/step_hook_testing.h"
#include "sprites/game_audio.h"
#include "sprites/game_audio_testing.h"
#include "sprites/sprite_registry.h"
#include "state/game_state.h"
#include "state/message_log.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "support/save_records.h"
#include "support/scratch_folder.h"
#include "support/scripted_input.h"
#include "support/text_file.h"
#include "support/virtual_screen.h"
#include "tiled/map_model.h"

namespace
{
// The one-time loaders run once per test.
class FrameLoop : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so held keys, focus and frame time set in one
    // test do not carry over into the next.
    ScriptedInput keys;

    void SetUp() override
    {
        // The GL context has to exist first, because the virtual screen is a render target and
        // lives in it.
        EnsureGlContext();
        OpenVirtualScreen();
    }

    // Pairs each RunFrame with an EndFrame, in that order, so the scripted input moves on in step
    // with the game's frames.
    void Frames(int count)
    {
        for (int i = 0; i < count; i++)
        {
            RunFrame();
            keys.EndFrame();
        }
    }

    // Puts the game straight into a race without a timed change. Position and heading are written
    // after StartRace, so they hold whatever it set; tests below compare against these exact
    // numbers.
    void EnterRace()
    {
        game.screen = ScreenState::Race;
        StartRace();
        game.truckPos = {114.6f, 198.4f};
        game.heading = 180.0f;
    }
};

TEST_F(FrameLoop, ClockRunsOnlyInAnUnpausedRaceWithoutATimedChange)
{
    ASSERT_TRUE(LoadGame());
    const struct
    {
        ScreenState screen;
        bool paused;
        bool transition;
        bool focused;
        float frameTime; // as raylib measured the frame
        int32_t expected;
    } cases[] = {
        {ScreenState::Race, false, false, true, 0.25f, 5},
        {ScreenState::Race, false, false, false, 0.25f, 5},
        {ScreenState::Race, true, false, true, 0.25f, 0},
        {ScreenState::Race, false, true, true, 0.25f, 0},
        {ScreenState::Title, false, false, true, 0.25f, 0},
        // However long the frames took, even none at all, each is a 24th of a second of race.
        {ScreenState::Race, false, false, true, 0.0f, 5},
        {ScreenState::Race, false, false, true, 0.5f, 5},
        {ScreenState::Race, false, false, true, 1.0f / 24.0f, 5},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "paused " << c.paused << " transition " << c.transition
                                        << " focused " << c.focused << " frame time " << c.frameTime);
        keys.frameTime = c.frameTime;
        game.screen = c.screen;
        game.paused = c.paused;
        game.raceFrames = 0;
        keys.focused = c.focused;
        for (int i = 0; i < 5; i++)
        {
            // A change that never ends within the test.
            game.transitionActive = c.transition;
            game.transitionTimeLeft = c.transition ? 100.0f : 0.0f;
            game.transitionTarget = c.screen;
            Frames(1);
        }
        EXPECT_EQ(game.raceFrames, c.expected);
    }
}

TEST_F(FrameLoop, FrameCounterWrapsAtTheEndOfItsCycle)
{
    game.frameCounter = GameState::frameCycle - 2;
    Frames(1);
    EXPECT_EQ(game.frameCounter, GameState::frameCycle - 1);
    Frames(1);
    EXPECT_EQ(game.frameCounter, 0);
    Frames(GameState::frameCycle);
    EXPECT_EQ(game.frameCounter, 0);
}

// With 0.2 s frames, 0.5 s runs down to 0.3, then 0.1, and the third frame passes zero and
// switches the screen.
TEST_F(FrameLoop, TimedChangeCountsDownEvenWhilePausedAndSwitchesAtZero)
{
    ASSERT_TRUE(LoadGame());
    keys.frameTime = 0.2f;
    game.paused = true;
    game.transitionActive = true;
    game.transitionTimeLeft = 0.5f;
    game.transitionTarget = ScreenState::Race;
    Frames(2);
    EXPECT_EQ(game.screen, ScreenState::Title);
    EXPECT_NEAR(game.transitionTimeLeft, 0.1f, 1e-6f);
    Frames(1);
    EXPECT_EQ(game.screen, ScreenState::Race);
    EXPECT_FALSE(game.transitionActive);
    // The last step would reach -0.1, so the exact zero shows that the rest is reset, not left
    // negative.
    EXPECT_EQ(game.transitionTimeLeft, 0.0f);
}

TEST_F(FrameLoop, TruckStandsStillWithoutFocusWhileTheClockRuns)
{
    ASSERT_TRUE(LoadGame());
    EnterRace();
    keys.focused = false;
    keys.held = {KEY_W, KEY_A};
    Frames(30);
    EXPECT_EQ(game.speed, 0.0f);
    EXPECT_EQ(game.heading, 180.0f);
    EXPECT_EQ(game.truckPos.x, 114.6f);
    EXPECT_EQ(game.raceFrames, 30);

    keys.focused = true;
    Frames(30);
    EXPECT_GT(game.speed, 0.0f);
    EXPECT_NE(game.heading, 180.0f);
    EXPECT_NE(game.truckPos.x, 114.6f);
}

TEST_F(FrameLoop, RaceWithoutAMapReportsARenderingErrorEveryFrame)
{
    // The loaders stopped before the map: no camera was ever registered with the renderer.
    ASSERT_TRUE(LoadSprites());
    ASSERT_EQ(RayTiled::mapCamera, nullptr);
    Frames(3);
    EXPECT_TRUE(messageLog.lines.empty()) << "the title screen never fails";

    EnterRace();
    keys.held = {KEY_W};
    Frames(4);
    // The race rules still run: the start lies within reach of the finish.
    ASSERT_EQ(messageLog.lines.size(), 5u);
    EXPECT_EQ(messageLog.lines[0], "checkpoint hit");
    for (size_t i = 1; i < 5; i++)
    {
        EXPECT_EQ(messageLog.lines[i], "Rendering error");
    }
    EXPECT_GT(game.raceFrames, 0);
}

// The frame that finishes a race begins the change back to the title, and every frame of it
// shows the finish over the race, dimmed; the title's first frame shows none.
TEST_F(FrameLoop, TheFinishShowsOverTheDimmedRaceDuringTheChangeBackToTheTitle)
{
    ASSERT_TRUE(LoadGame());
    EnterRace();
    Frames(1);
    Image before = ReadRenderTarget(virtualScreen);

    game.transitionActive = true;
    game.transitionTimeLeft = 2.5f;
    game.transitionTarget = ScreenState::Title;
    Frames(1);
    Image finish = ReadRenderTarget(virtualScreen);
    // A corner of the ground, away from the texts: 120 of 255 black over it.
    const Color ground = GetImageColor(before, 4, 236);
    const Color dimmed = GetImageColor(finish, 4, 236);
    EXPECT_GT(ground.g, 40);
    EXPECT_NEAR(dimmed.g, ground.g * 135.0 / 255.0, 2.0);
    // The race's time at twice the font's size, white, in the row of the time.
    int white = 0;
    for (int y = 86; y < 102; y++)
    {
        for (int x = 64; x < 192; x++)
        {
            const Color pixel = GetImageColor(finish, x, y);
            white += pixel.r == 255 && pixel.g == 255 && pixel.b == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 200) << "the race's time";
    UnloadImage(finish);
    UnloadImage(before);

    Frames(GameState::framesPerSecond * 3);
    ASSERT_EQ(game.screen, ScreenState::Title);
    EXPECT_FALSE(game.transitionActive);
}

// The log lives outside the fixture because RecordStep is a plain function and cannot reach a
// test's members.
std::vector<std::string> steps;

void RecordStep(const char *step)
{
    steps.push_back(step);
}

struct LoadingCase
{
    const char *name;
    ScreenState firstScreen;
    // The full expected order, covering LoadGame and the two frames after it.
    std::vector<std::string> steps;
};

TEST_F(FrameLoop, WhatOnlyTheRaceNeedsLoadsOnceTheFirstFrameIsShownOrBeforeARaceFrame)
{
    const std::vector<LoadingCase> cases = {
        {"first frame on the title screen",
         ScreenState::Title,
         {"loading", "LoadSprites", "LoadBestScore", "LoadMenuMusic", "frame", "GenerateNoiseGrid",
          "LoadRaceAudio", "LoadMap", "frame"}},
        {"first frame already in the race",
         ScreenState::Race,
         {"loading", "LoadSprites", "LoadBestScore", "LoadMenuMusic", "GenerateNoiseGrid", "LoadRaceAudio",
          "LoadMap", "frame", "frame"}},
    };
    InitAudioDevice();
    ASSERT_TRUE(IsAudioDeviceReady());
    // A reference grid from the same seed, to compare with what the game generates. It is built
    // before the hook is set, so nothing from it can land in the recorded steps.
    NoiseGrid generated;
    generated.seed = raceGround.seed;
    GenerateNoiseGrid(generated);
    // The guard is kept in a named variable so that it lives until the test ends; a temporary
    // would be gone after this statement.
    const SeamGuard recorded = SetStepHook(RecordStep);
    for (const LoadingCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        steps.clear();
        // SetUp ran once for both cases, so each one empties the stores and opens the screen again
        // to begin like a fresh start.
        ResetGameStores();
        OpenVirtualScreen();
        ASSERT_TRUE(LoadGame());
        // The title screen's own things are there for its first frame, the race's are not yet.
        EXPECT_TRUE(IsMusicValid(gameAudio.menuMusic));
        EXPECT_FALSE(IsMusicValid(gameAudio.raceMusic));
        EXPECT_FALSE(IsSoundValid(gameAudio.horn));
        EXPECT_TRUE(RayTiled::tiledMap.layers.empty());
        EXPECT_EQ(raceGround.shades, NoiseGrid{}.shades);

        game.screen = c.firstScreen;
        if (c.firstScreen == ScreenState::Race)
        {
            EnterRace();
        }
        // The second frame shows that the loaders do not run again: each appears once in the
        // expected steps.
        Frames(2);
        EXPECT_EQ(steps, c.steps);
        EXPECT_TRUE(IsMusicValid(gameAudio.raceMusic));
        EXPECT_TRUE(IsSoundValid(gameAudio.horn));
        EXPECT_TRUE(IsSoundValid(gameAudio.boost));
        EXPECT_FALSE(RayTiled::tiledMap.layers.empty());
        EXPECT_EQ(raceGround.shades, generated.shades);
    }
    // The streams and sounds are released while the audio device is still open.
    UnloadAudio();
    CloseAudioDevice();
}

TEST_F(FrameLoop, MenuMusicPlaysOnTheTitleAndRaceMusicInTheRace)
{
    InitAudioDevice();
    ASSERT_TRUE(IsAudioDeviceReady());
    ASSERT_TRUE(LoadGame());
    Frames(2);
    EXPECT_TRUE(IsMusicStreamPlaying(gameAudio.menuMusic));
    EXPECT_FALSE(IsMusicStreamPlaying(gameAudio.raceMusic));

    EnterRace();
    Frames(2);
    EXPECT_TRUE(IsMusicStreamPlaying(gameAudio.raceMusic));
    // The menu music is left where it stood, neither stopped nor serviced.
    EXPECT_TRUE(IsMusicStreamPlaying(gameAudio.menuMusic));
    UnloadAudio();
    CloseAudioDevice();
}

// What the frame loop asked of the music player, stream by stream (told apart by their buffers).
// Every call goes on to raylib's player, so the streams really play.
struct MusicCalls
{
    int plays = 0;
    int updates = 0;
};
std::map<const void *, MusicCalls> musicCalls;

// Returns a copy, so a result can be kept as a snapshot while counting goes on. A stream not seen
// before gets a new entry with zero counts.
MusicCalls CallsOf(const Music &music)
{
    return musicCalls[music.stream.buffer];
}

// Music is passed by value, but its copies share the same buffer pointer, which makes that pointer
// a usable key.
void CountPlay(Music music)
{
    musicCalls[music.stream.buffer].plays++;
    PlayMusicStream(music);
}

void CountUpdate(Music music)
{
    musicCalls[music.stream.buffer].updates++;
    UpdateMusicStream(music);
}

// The timed change at the end of a race brings the title screen back. From the frame after it,
// every frame feeds the menu music, which plays on from where it stood rather than starting
// again, and leaves the race music standing: neither fed nor stopped.
TEST_F(FrameLoop, BackOnTheTitleTheMenuMusicIsServicedAgainAndTheRaceMusicLeftWhereItStood)
{
    InitAudioDevice();
    ASSERT_TRUE(IsAudioDeviceReady());
    musicCalls.clear();
    const SeamGuard counted = SetMusicPlayer({CountPlay, CountUpdate, nullptr});
    ASSERT_TRUE(LoadGame());
    Frames(3);
    EnterRace();
    Frames(3);
    ASSERT_NE(gameAudio.menuMusic.stream.buffer, gameAudio.raceMusic.stream.buffer);
    EXPECT_EQ(CallsOf(gameAudio.menuMusic).plays, 1);
    EXPECT_EQ(CallsOf(gameAudio.menuMusic).updates, 2);
    EXPECT_EQ(CallsOf(gameAudio.raceMusic).plays, 1);
    EXPECT_EQ(CallsOf(gameAudio.raceMusic).updates, 2);

    game.transitionActive = true;
    game.transitionTimeLeft = 2.5f;
    game.transitionTarget = ScreenState::Title;
    int changeFrames = 0;
    while (game.screen == ScreenState::Race && changeFrames < 100)
    {
        Frames(1);
        changeFrames++;
    }
    ASSERT_EQ(game.screen, ScreenState::Title);
    // The race music was fed on every frame of the change, the last one included.
    const MusicCalls raceAtTheChange = CallsOf(gameAudio.raceMusic);
    EXPECT_EQ(raceAtTheChange.updates, 2 + changeFrames);
    const MusicCalls menuAtTheChange = CallsOf(gameAudio.menuMusic);
    EXPECT_EQ(menuAtTheChange.updates, 2);

    Frames(5);
    EXPECT_EQ(CallsOf(gameAudio.menuMusic).updates, menuAtTheChange.updates + 5);
    EXPECT_EQ(CallsOf(gameAudio.menuMusic).plays, 1);
    EXPECT_TRUE(IsMusicStreamPlaying(gameAudio.menuMusic));
    EXPECT_EQ(CallsOf(gameAudio.raceMusic).updates, raceAtTheChange.updates);
    EXPECT_EQ(CallsOf(gameAudio.raceMusic).plays, 1);
    EXPECT_TRUE(IsMusicStreamPlaying(gameAudio.raceMusic));
    UnloadAudio();
    CloseAudioDevice();
}
// What the files and the log held when the last frame was on screen, before the work done after it.
struct AtFrame
{
    std::filesystem::path ghostPath;
    std::filesystem::path savePath;
    bool ghostThere = false;
    std::string ghost;
    bool saveThere = false;
    std::vector<std::string> log;
};
AtFrame atFrame;

void LookAtTheFiles(const char *step)
{
    if (std::string(step) != "frame")
    {
        return;
    }
    atFrame.ghostThere = std::filesystem::exists(atFrame.ghostPath);
    atFrame.ghost = ReadWholeFile(atFrame.ghostPath);
    atFrame.saveThere = std::filesystem::exists(atFrame.savePath);
    atFrame.log.assign(messageLog.lines.begin(), messageLog.lines.end());
}

bool HasGhostLine(const std::vector<std::string> &log)
{
    for (const std::string &line : log)
    {
        if (line.rfind("ghost ", 0) == 0)
        {
            return true;
        }
    }
    return false;
}

// The race rules write no file in the middle of a frame: the frame the third lap is finished in
// is shown with the files as they were, and once it is on screen the race becomes the ghost
// (with the log line of a refused file it replaces) and its records go into the save.
TEST_F(FrameLoop, AFinishedRaceIsWrittenOnlyOnceItsFrameIsOnScreen)
{
    const struct
    {
        const char *name;
        std::optional<std::string> ghostBefore;
        bool replacedLine;
    } cases[] = {
        {"no ghost yet", std::nullopt, false},
        {"an empty ghost file, refused at the start", "", true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetGameStores();
        OpenVirtualScreen();
        ASSERT_TRUE(LoadGame());
        ScratchFolder scratch("zorvants-frame-files");
        ASSERT_FALSE(scratch.path.empty());
        game.saveFileName = (scratch.path / "sav").string();
        game.saveEnabled = true;
        atFrame = AtFrame{};
        atFrame.ghostPath = GhostFilePath(race.circuit.id);
        atFrame.savePath = game.saveFileName;
        if (c.ghostBefore)
        {
            WriteWholeFile(atFrame.ghostPath, *c.ghostBefore);
        }

        // Three laps driven by putting the truck on each checkpoint away from the finish in turn,
        // then on the finish, a frame each.
        EnterRace();
        keys.frameTime = 0.5f;
        for (int lap = 0; lap < 3; lap++)
        {
            for (const CircuitCheckpoint &checkpoint : race.circuit.checkpoints)
            {
                const Vector2 place = checkpoint.position;
                if (place.x != race.circuit.finish.x || place.y != race.circuit.finish.y)
                {
                    game.truckPos = place;
                    Frames(1);
                }
            }
            game.truckPos = race.circuit.finish;
            if (lap == 2)
            {
                ASSERT_FALSE(game.transitionActive);
                ASSERT_FALSE(race.last.finished);
                messageLog.lines.clear();
                const SeamGuard looked = SetStepHook(LookAtTheFiles);
                Frames(1);
            }
            else
            {
                Frames(1);
            }
        }
        ASSERT_TRUE(game.transitionActive) << "the race was not finished";
        ASSERT_TRUE(race.last.finished);

        EXPECT_EQ(atFrame.ghostThere, c.ghostBefore.has_value()) << "a ghost written within the frame";
        EXPECT_EQ(atFrame.ghost, c.ghostBefore.value_or(""));
        EXPECT_FALSE(atFrame.saveThere) << "records written within the frame";
        EXPECT_FALSE(HasGhostLine(atFrame.log));

        Ghost kept;
        std::string reason;
        ASSERT_EQ(ReadGhostFile(atFrame.ghostPath.string(), race.circuit.id, kept, reason), GhostRead::Loaded)
            << reason;
        EXPECT_EQ(kept.time, race.last.time);
        EXPECT_EQ(kept.laps, race.last.laps);
        EXPECT_EQ(ReadWholeFile(atFrame.savePath), SaveRecordLine(raceKeys.score, ComputeScore()) +
                                                       SaveRecordLine(raceKeys.time, race.last.time));
        const std::vector<std::string> log(messageLog.lines.begin(), messageLog.lines.end());
        EXPECT_EQ(HasGhostLine(log), c.replacedLine);
        if (c.replacedLine)
        {
            EXPECT_EQ(log.back(), "ghost " + atFrame.ghostPath.string() + " replaced: empty");
        }
    }
}
} // namespace
