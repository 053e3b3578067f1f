// R and Q through the real frame step, at the moments of a race they may come: a restart puts
// everything back as Play does and goes straight into the start count; leaving goes to the title
// screen; neither scores.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/race_recorder.h"
#include "race/race_rules.h"
#include "race/race_splits.h"
#include "race/race_state.h"
#include "race/start_count_testing.h"
#include "raylib.h"
#include "shell/frame_drawing.h"
#include "shell/game_loop_testing.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "support/scripted_input.h"

namespace
{
constexpr float frameTime = 1.0f / GameState::framesPerSecond;
constexpr int32_t bestBefore = 100;

// Where a case finds the race when the key comes.
enum class Moment
{
    Driving,
    Paused,
    // The third lap is over and the change back to the title screen runs.
    Ended,
};

enum class Outcome
{
    Restarted,
    LeftForTheTitle,
    Unchanged,
};

struct KeyCase
{
    const char *name;
    Moment moment;
    int key;    // a key pressed, or -1
    int button; // a gamepad button pressed, or -1
    Outcome outcome;
};

class RaceKeysTest : public ::testing::Test
{
protected:
    ScriptedInput script;

    void SetUp() override
    {
        EnsureGlContext();
    }

    // Mid-race on the second lap, 30 seconds in, away from the start, with checkpoints hit, a
    // record kept and a lap's time under the clock.
    void Reach(Moment moment)
    {
        ResetGameStores();
        OpenVirtualScreen();
        script.frameTime = frameTime;
        script.held.clear();
        script.pressed.clear();
        script.gamepads = {};
        script.gamepads[0].connected = true;
        game.screen = ScreenState::Race;
        game.bestScore = bestBefore;
        StartRace();
        game.lap = 2;
        game.raceFrames = 30 * GameState::framesPerSecond;
        game.truckPos = {-800.0f, -100.0f};
        game.heading = 45.0f;
        game.speed = 5.0f;
        checkpoints[0].hit = true;
        checkpoints[1].hit = true;
        NoteLapFinished();
        RecordRaceFrame();
        game.paused = moment == Moment::Paused;
        if (moment == Moment::Ended)
        {
            game.transitionActive = true;
            game.transitionTarget = ScreenState::Title;
            game.transitionTimeLeft = 2.0f;
        }
    }

    void Frame()
    {
        RunFrame();
        script.EndFrame();
        for (ScriptedGamepad &gamepad : script.gamepads)
        {
            gamepad.pressed.clear();
        }
    }
};

// The checkpoint on the finish is hit again as soon as the truck stands at the start.
bool AnyHitAwayFromTheFinish()
{
    for (const Checkpoint &checkpoint : checkpoints)
    {
        const bool onFinish = checkpoint.x == race.circuit.finish.x && checkpoint.y == race.circuit.finish.y;
        if (checkpoint.hit && !onFinish)
        {
            return true;
        }
    }
    return false;
}

TEST_F(RaceKeysTest, RestartAndLeaveAtEveryMomentOfARace)
{
    const KeyCase cases[] = {
        {"R while driving", Moment::Driving, KEY_R, -1, Outcome::Restarted},
        {"R in the pause", Moment::Paused, KEY_R, -1, Outcome::Restarted},
        {"R after the finish", Moment::Ended, KEY_R, -1, Outcome::Restarted},
        {"north button in the pause", Moment::Paused, -1, GAMEPAD_BUTTON_RIGHT_FACE_UP, Outcome::Restarted},
        {"north button while driving is the horn", Moment::Driving, -1, GAMEPAD_BUTTON_RIGHT_FACE_UP,
         Outcome::Unchanged},
        {"Q in the pause", Moment::Paused, KEY_Q, -1, Outcome::LeftForTheTitle},
        {"east button in the pause", Moment::Paused, -1, GAMEPAD_BUTTON_RIGHT_FACE_RIGHT,
         Outcome::LeftForTheTitle},
        {"Q while driving", Moment::Driving, KEY_Q, -1, Outcome::Unchanged},
        {"Escape still only pauses", Moment::Driving, KEY_ESCAPE, -1, Outcome::Unchanged},
    };
    for (const KeyCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        Reach(c.moment);
        if (c.key >= 0)
        {
            script.Press(c.key);
        }
        if (c.button >= 0)
        {
            script.gamepads[0].pressed = {c.button};
        }
        Frame();
        script.held.clear();
        EXPECT_EQ(game.bestScore, bestBefore) << "no score";

        switch (c.outcome)
        {
            case Outcome::Restarted:
                EXPECT_EQ(game.screen, ScreenState::Race);
                EXPECT_FALSE(game.paused);
                EXPECT_EQ(game.truckPos.x, race.circuit.start.x);
                EXPECT_EQ(game.truckPos.y, race.circuit.start.y);
                EXPECT_EQ(game.heading, race.circuit.startHeading);
                EXPECT_EQ(game.speed, 0.0f);
                EXPECT_EQ(game.raceFrames, 0);
                EXPECT_EQ(game.lap, 1);
                EXPECT_FALSE(AnyHitAwayFromTheFinish());
                EXPECT_TRUE(race.record.frames.empty());
                EXPECT_TRUE(race.record.lapEnds.empty());
                EXPECT_FALSE(NoticeShows(race.notices.lap));
                // Straight into the start count, in place of any change of screen: its 3 shows in
                // the frame of the key, and the truck stands at the start until GO, whatever is held.
                EXPECT_FALSE(game.transitionActive);
                EXPECT_EQ(StartCountText(), "3");
                script.held = {KEY_W};
                for (int frame = 1; frame < countHeldFrames; frame++)
                {
                    Frame();
                    EXPECT_EQ(game.raceFrames, 0);
                    EXPECT_EQ(game.truckPos.x, race.circuit.start.x);
                    EXPECT_EQ(game.truckPos.y, race.circuit.start.y);
                }
                EXPECT_EQ(StartCountText(), "1");
                Frame();
                EXPECT_EQ(StartCountText(), "GO");
                EXPECT_EQ(game.screen, ScreenState::Race);
                EXPECT_EQ(game.raceFrames, 1);
                EXPECT_EQ(race.record.frames.size(), 1u);
                EXPECT_GT(game.speed, 0.0f) << "W drives from GO on";
                break;
            case Outcome::LeftForTheTitle:
                EXPECT_EQ(game.screen, ScreenState::Title);
                EXPECT_FALSE(game.paused) << "a pause left on would greet the next race";
                EXPECT_FALSE(game.transitionActive);
                EXPECT_EQ(game.raceFrames, 30 * GameState::framesPerSecond);
                break;
            case Outcome::Unchanged:
                EXPECT_EQ(game.screen, ScreenState::Race);
                EXPECT_EQ(game.lap, 2);
                EXPECT_TRUE(AnyHitAwayFromTheFinish());
                EXPECT_FALSE(game.transitionActive);
                EXPECT_GT(game.raceFrames, 30 * GameState::framesPerSecond) << "a race frame like any other";
                break;
        }
    }
}
} // namespace
