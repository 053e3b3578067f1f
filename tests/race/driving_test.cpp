#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "race/driving.h"
#include "sprites/game_audio.h"
#include "sprites/game_audio_testing.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "support/scripted_input.h"

namespace
{
// Counts the sound effects the driving step starts, in place of raylib's player. Whether a sound
// still plays is up to the test, so nothing depends on the audio thread's timing.
struct ScriptedSounds
{
    int hornPlays = 0;
    int boostPlays = 0;
    bool hornPlaying = false;
    bool boostPlaying = false;

    // The scripted player in place of raylib's while the object lives.
    SeamGuard scripted;

    ScriptedSounds();
    ~ScriptedSounds();
    ScriptedSounds(const ScriptedSounds &) = delete;
    ScriptedSounds &operator=(const ScriptedSounds &) = delete;
};

ScriptedSounds *activeSounds = nullptr;

// The test's horn and boost differ only in their frame counts; no real sound is ever loaded.
void PlayScripted(Sound sound)
{
    if (sound.frameCount == gameAudio.horn.frameCount)
    {
        activeSounds->hornPlays++;
        activeSounds->hornPlaying = true;
    }
    else if (sound.frameCount == gameAudio.boost.frameCount)
    {
        activeSounds->boostPlays++;
        activeSounds->boostPlaying = true;
    }
    else
    {
        ADD_FAILURE() << "a sound that is neither the horn nor the boost";
    }
}

bool IsScriptedPlaying(Sound sound)
{
    return (sound.frameCount == gameAudio.horn.frameCount) ? activeSounds->hornPlaying
                                                           : activeSounds->boostPlaying;
}

ScriptedSounds::ScriptedSounds() : scripted(SetSoundPlayer({PlayScripted, IsScriptedPlaying}))
{
    activeSounds = this;
}

ScriptedSounds::~ScriptedSounds()
{
    activeSounds = nullptr;
}

class DrivingTest : public ::testing::Test
{
protected:
    // Each case of a table starts here afresh.
    void SetUp() override
    {
        ResetGameStores();
        game.screen = ScreenState::Race;
        game.heading = 180.0f;
        game.truckPos = {114.6f, 198.4f};
        gameAudio.horn.frameCount = 1;
        gameAudio.boost.frameCount = 2;
        sounds.hornPlays = 0;
        sounds.boostPlays = 0;
        sounds.hornPlaying = false;
        sounds.boostPlaying = false;
    }

    // One frame as the frame loop runs it: the counter first, then the driving step.
    void Frame()
    {
        AdvanceFrameCounter();
        UpdateTruck();
        script.EndFrame();
    }

    bool IsSpeedUpdateFrame() const
    {
        return game.frameCounter % 6 == 0;
    }

    // Runs frames with the given keys held and collects the speed after each of the next
    // `count` speed-update frames.
    std::vector<float> SpeedsOnUpdateFrames(size_t count)
    {
        std::vector<float> speeds;
        for (int frame = 0; frame < 200 && speeds.size() < count; frame++)
        {
            Frame();
            if (IsSpeedUpdateFrame())
            {
                speeds.push_back(game.speed);
            }
        }
        return speeds;
    }

    ScriptedInput script;
    ScriptedSounds sounds;
};

struct SpeedCase
{
    const char *name;
    std::set<int> held;
    float startSpeed;
    float startTopSpeed;
    std::vector<float> expected;
};

TEST_F(DrivingTest, SpeedOnSuccessiveSpeedUpdateFrames)
{
    const std::vector<SpeedCase> cases = {
        {"W from rest", {KEY_W}, 0.0f, 5.0f, {2.0f, 4.0f, 5.0f, 5.0f}},
        {"W and Left Shift from rest", {KEY_W, KEY_LEFT_SHIFT}, 0.0f, 5.0f, {2.0f, 4.0f, 6.0f, 7.5f}},
        {"S from rest", {KEY_S}, 0.0f, 5.0f, {-1.0f, -2.0f, -3.0f, -3.0f}},
        {"S and W together, S first", {KEY_S, KEY_W}, 0.0f, 5.0f, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 5.0f}},
        {"coasting from 5", {}, 5.0f, 5.0f, {3.0f, 1.0f, 0.0f, 0.0f}},
        {"coasting from 7.5 after Left Shift is released", {}, 7.5f, 7.5f, {5.0f, 3.0f, 1.0f, 0.0f}},
        {"coasting from -3", {}, -3.0f, 5.0f, {0.0f, 0.0f}},
        {"coasting from -2", {}, -2.0f, 5.0f, {0.0f, 0.0f}},
        {"coasting from -1 crosses to +1", {}, -1.0f, 5.0f, {1.0f, 0.0f, 0.0f}},
        {"W at boost speed without Left Shift", {KEY_W}, 7.5f, 7.5f, {5.0f, 5.0f}},
    };
    for (const SpeedCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        script.held = c.held;
        game.speed = c.startSpeed;
        game.topSpeed = c.startTopSpeed;
        game.boostLatched = c.startTopSpeed > 5.0f;
        EXPECT_EQ(SpeedsOnUpdateFrames(c.expected.size()), c.expected);
    }
}

TEST_F(DrivingTest, SpeedChangesOnlyOnFiveFramesOutOfTwentyFive)
{
    // S and W together add 1 on every speed-update frame until the top speed, so each change
    // marks one such frame.
    script.held = {KEY_S, KEY_W};
    std::vector<int> changedOnFrames;
    for (int frame = 1; frame <= GameState::frameCycle; frame++)
    {
        float before = game.speed;
        Frame();
        if (game.speed != before)
        {
            changedOnFrames.push_back(frame);
        }
    }
    // frameCounter 6, 12, 18, 24 and then 0: the last two are neighbours.
    EXPECT_EQ(changedOnFrames, (std::vector<int>{6, 12, 18, 24, 25}));
    EXPECT_EQ(game.speed, 5.0f);
}

TEST_F(DrivingTest, ReleasingBoostLowersTopSpeedAtOnceAndSpeedOnTheNextUpdateFrame)
{
    game.speed = 7.5f;
    game.topSpeed = 7.5f;
    game.boostLatched = true;
    script.held = {KEY_W};
    Frame();
    EXPECT_EQ(game.topSpeed, 5.0f);
    EXPECT_EQ(game.speed, 7.5f);
    while (!IsSpeedUpdateFrame())
    {
        EXPECT_EQ(game.speed, 7.5f);
        Frame();
    }
    EXPECT_EQ(game.speed, 5.0f);
}

struct TurnCase
{
    const char *name;
    float speed;
    std::set<int> held;
    double expectedTurn;
};

TEST_F(DrivingTest, TurnPerFrame)
{
    const std::vector<TurnCase> cases = {
        {"A at top speed 5", 5.0f, {KEY_A}, -10.0},
        {"D at top speed 5", 5.0f, {KEY_D}, 10.0},
        {"A at speed 1", 1.0f, {KEY_A}, -3.6},
        {"A at speed -1 turns the other way", -1.0f, {KEY_A}, 3.6},
        {"D at speed -3", -3.0f, {KEY_D}, -6.8},
        {"A at speed 0.5, scaled down", 0.5f, {KEY_A}, -1.4},
        {"A at rest", 0.0f, {KEY_A}, 0.0},
        {"A and D together", 5.0f, {KEY_A, KEY_D}, 0.0},
        {"no key", 5.0f, {}, 0.0},
    };
    for (const TurnCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        script.held = c.held;
        game.speed = c.speed;
        float before = game.heading;
        // frameCounter becomes 1: not a speed-update frame, so the speed stays as set.
        Frame();
        EXPECT_NEAR(game.heading - before, c.expectedTurn, 1e-5);
        EXPECT_EQ(game.speed, c.speed);
    }
}

TEST_F(DrivingTest, HeadingIsNeverWrapped)
{
    game.speed = 5.0f;
    game.heading = 0.0f;
    script.held = {KEY_D};
    for (int frame = 0; frame < 5; frame++)
    {
        Frame();
    }
    // Five frames at 10 degrees; the speed update on none of them (frames 1 to 5).
    EXPECT_FLOAT_EQ(game.heading, 50.0f);
    game.heading = 355.0f;
    Frame(); // frameCounter 6: W not held, so the truck coasts to 3 before steering.
    EXPECT_GT(game.heading, 360.0f);
}

TEST_F(DrivingTest, HeadingOneEightyMovesAlongMinusXByExactlyTheSpeed)
{
    int checkedFrames = 0;
    for (int frame = 0; checkedFrames < 60; frame++)
    {
        game.speed = 2.0f;
        Vector2 before = game.truckPos;
        Frame();
        if (IsSpeedUpdateFrame())
        {
            continue; // The truck coasted before moving on this frame.
        }
        EXPECT_EQ(game.truckPos.x, before.x - 2.0f) << "frame " << frame;
        EXPECT_LT(std::fabs(game.truckPos.y - before.y), 0.000001f) << "frame " << frame;
        checkedFrames++;
    }
    // 60 frames of -2 from 114.6, through zero: no rounding crept in.
    EXPECT_LT(game.truckPos.x, 0.0f);
}

TEST_F(DrivingTest, MovesAlongTheHeading)
{
    game.speed = 5.0f;
    game.heading = 90.0f;
    Frame();
    EXPECT_NEAR(game.truckPos.x, 114.6f, 1e-5);
    EXPECT_NEAR(game.truckPos.y, 203.4f, 1e-4);
    game.heading = 45.0f;
    Vector2 before = game.truckPos;
    Frame();
    EXPECT_NEAR(game.truckPos.x - before.x, 5.0 * std::sqrt(0.5), 1e-4);
    EXPECT_NEAR(game.truckPos.y - before.y, 5.0 * std::sqrt(0.5), 1e-4);
}

TEST_F(DrivingTest, HornPlaysOnThePressedFrame)
{
    script.Press(KEY_G);
    Frame();
    EXPECT_EQ(sounds.hornPlays, 1);
    // Still held, no longer pressed: the horn is not started again, whether or not it still plays.
    Frame();
    sounds.hornPlaying = false;
    Frame();
    EXPECT_EQ(sounds.hornPlays, 1);
    EXPECT_EQ(sounds.boostPlays, 0);
}

TEST_F(DrivingTest, BoostSoundStartsOnceAndRepeatsWhileHeld)
{
    script.held = {KEY_LEFT_SHIFT};
    Frame();
    EXPECT_TRUE(game.boostLatched);
    EXPECT_EQ(sounds.boostPlays, 1);
    EXPECT_EQ(game.topSpeed, 7.5f);

    // Held while the sound plays on: it is not started over.
    Frame();
    Frame();
    EXPECT_EQ(sounds.boostPlays, 1);

    // The sound ran out while the key is still down: it starts again.
    sounds.boostPlaying = false;
    Frame();
    EXPECT_EQ(sounds.boostPlays, 2);

    // Released: the latch drops, the top speed is back, and the sound is not started again even
    // once it has run out.
    script.held.clear();
    Frame();
    EXPECT_FALSE(game.boostLatched);
    EXPECT_EQ(game.topSpeed, 5.0f);
    sounds.boostPlaying = false;
    Frame();
    EXPECT_EQ(sounds.boostPlays, 2);
    EXPECT_EQ(sounds.hornPlays, 0);
}

struct FrozenCase
{
    const char *name;
    bool paused;
    bool transitionActive;
};

TEST_F(DrivingTest, PausedOrInTransitionTheTruckStandsButSwitchesAndBoostWork)
{
    const std::vector<FrozenCase> cases = {
        {"paused", true, false},
        {"in a transition", false, true},
        {"both", true, true},
    };
    for (const FrozenCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        game.paused = c.paused;
        game.transitionActive = c.transitionActive;
        game.speed = 3.0f;
        game.frameCounter = 5; // The next frame is a speed-update frame.
        script.held = {KEY_W, KEY_A, KEY_LEFT_SHIFT};
        script.Press(KEY_G);
        script.Press(KEY_F3);
        Frame();

        EXPECT_EQ(game.speed, 3.0f);
        EXPECT_EQ(game.heading, 180.0f);
        EXPECT_EQ(game.truckPos.x, 114.6f);
        EXPECT_EQ(game.truckPos.y, 198.4f);
        EXPECT_EQ(sounds.hornPlays, 0);
        EXPECT_TRUE(game.debugView);
        EXPECT_TRUE(game.boostLatched);
        EXPECT_EQ(sounds.boostPlays, 1);
        EXPECT_EQ(game.topSpeed, 7.5f);

        // Escape toggles the pause in either state.
        script.Press(KEY_ESCAPE);
        Frame();
        EXPECT_EQ(game.paused, !c.paused);
    }
}

TEST_F(DrivingTest, EscapeAndF3ToggleOnlyOnThePressedFrame)
{
    script.Press(KEY_ESCAPE);
    script.Press(KEY_F3);
    Frame();
    EXPECT_TRUE(game.paused);
    EXPECT_TRUE(game.debugView);
    // Held down on the following frames: no further toggles.
    Frame();
    Frame();
    EXPECT_TRUE(game.paused);
    EXPECT_TRUE(game.debugView);
    script.Press(KEY_ESCAPE);
    script.Press(KEY_F3);
    Frame();
    EXPECT_FALSE(game.paused);
    EXPECT_FALSE(game.debugView);
}

TEST_F(DrivingTest, TitleScreenIgnoresEveryKey)
{
    game.screen = ScreenState::Title;
    game.speed = 3.0f;
    game.frameCounter = 5;
    script.held = {KEY_W, KEY_S, KEY_A, KEY_D, KEY_LEFT_SHIFT};
    for (int key : {KEY_G, KEY_ESCAPE, KEY_F3, KEY_W, KEY_A, KEY_LEFT_SHIFT})
    {
        script.Press(key);
    }
    for (int frame = 0; frame < GameState::frameCycle; frame++)
    {
        Frame();
    }
    EXPECT_EQ(game.speed, 3.0f);
    EXPECT_EQ(game.heading, 180.0f);
    EXPECT_EQ(game.truckPos.x, 114.6f);
    EXPECT_EQ(game.truckPos.y, 198.4f);
    EXPECT_EQ(game.topSpeed, 5.0f);
    EXPECT_FALSE(game.boostLatched);
    EXPECT_FALSE(game.paused);
    EXPECT_FALSE(game.debugView);
    EXPECT_EQ(sounds.hornPlays, 0);
    EXPECT_EQ(sounds.boostPlays, 0);
}
} // namespace
