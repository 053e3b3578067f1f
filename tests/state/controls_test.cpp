// Every control of the game, keyboard and gamepad, through the real frame step: each case holds
// one control (or a combination that matters) for one frame and says what that frame does to the
// game's state.
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "race/ghost_race.h"
#include "race/race_state.h"
#include "raylib.h"
#include "shell/circuit_list.h"
#include "shell/frame_drawing.h"
#include "shell/game_loop_testing.h"
#include "sprites/game_audio.h"
#include "sprites/game_audio_testing.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "support/scripted_input.h"

namespace
{
// Every case starts here: the next frame changes the speed, so one frame shows the accelerate
// and brake steps, and a truck that coasts from 3 still moves at 1 and can turn.
constexpr float startSpeed = 3.0f;
constexpr float startHeading = 180.0f;
constexpr int frameBeforeSpeedUpdate = 5;
// From 3, coasting leaves 1; the turn at speed 1 and top speed 5 is 3.6 degrees a frame.
constexpr float coasted = 1.0f;
constexpr float turnedLeft = startHeading - 3.6f;
constexpr float turnedRight = startHeading + 3.6f;

// What is held or went down in the frame. Keys and buttons in `pressed` went down this frame and
// are held too. The gamepad sits in `slot`; a connected one with nothing set is at rest, its
// triggers reading -1 as raylib reports them before their first pull.
struct Controls
{
    std::set<int> keysHeld;
    std::set<int> keysPressed;
    std::set<int> buttonsHeld;
    std::set<int> buttonsPressed;
    std::map<int, float> axes;
    bool gamepadConnected = true;
    int slot = 0;
};

// The game's state after the frame; the defaults are a frame in which no control did anything
// in the race.
struct Effect
{
    float speed = coasted;
    float heading = startHeading;
    float topSpeed = 5.0f;
    bool paused = false;
    bool debugView = false;
    int hornPlays = 0;
    int boostPlays = 0;
    bool raceSetUp = false;
    bool leftRace = false;
    bool ghostShown = true;
};

Controls With(std::set<int> Controls::*field, const std::set<int> &values)
{
    Controls controls;
    controls.*field = values;
    return controls;
}

Controls Hold(const std::set<int> &keys)
{
    return With(&Controls::keysHeld, keys);
}

Controls Press(const std::set<int> &keys)
{
    return With(&Controls::keysPressed, keys);
}

Controls HoldButtons(const std::set<int> &buttons)
{
    return With(&Controls::buttonsHeld, buttons);
}

Controls PressButtons(const std::set<int> &buttons)
{
    return With(&Controls::buttonsPressed, buttons);
}

Controls Tilt(int axis, float value)
{
    Controls controls;
    controls.axes[axis] = value;
    return controls;
}

// Both at once, on the one gamepad.
Controls operator+(Controls a, const Controls &b)
{
    a.keysHeld.insert(b.keysHeld.begin(), b.keysHeld.end());
    a.keysPressed.insert(b.keysPressed.begin(), b.keysPressed.end());
    a.buttonsHeld.insert(b.buttonsHeld.begin(), b.buttonsHeld.end());
    a.buttonsPressed.insert(b.buttonsPressed.begin(), b.buttonsPressed.end());
    a.axes.insert(b.axes.begin(), b.axes.end());
    return a;
}

Controls Unplugged(Controls controls)
{
    controls.gamepadConnected = false;
    return controls;
}

Controls InSlot(int slot, Controls controls)
{
    controls.slot = slot;
    return controls;
}

Effect Speed(float speed)
{
    Effect effect;
    effect.speed = speed;
    return effect;
}

Effect Heading(float heading)
{
    Effect effect;
    effect.heading = heading;
    return effect;
}

Effect Boosted()
{
    Effect effect;
    effect.topSpeed = 7.5f;
    effect.boostPlays = 1;
    return effect;
}

Effect Horn()
{
    Effect effect;
    effect.hornPlays = 1;
    return effect;
}

Effect Paused()
{
    Effect effect;
    effect.paused = true;
    return effect;
}

Effect DebugView()
{
    Effect effect;
    effect.debugView = true;
    return effect;
}

// The race set-up of a Play click or a restart: the truck stands at the start.
Effect RaceSetUp()
{
    Effect effect = Speed(0.0f);
    effect.raceSetUp = true;
    return effect;
}

// On the title screen nothing drives: the speed stays as it was.
Effect TitleUnchanged()
{
    return Speed(startSpeed);
}

// A paused race that stays paused: nothing drives.
Effect StillPaused()
{
    Effect effect = Speed(startSpeed);
    effect.paused = true;
    return effect;
}

// Left for the title screen at the end of the frame, unpaused; nothing drove in the frame.
Effect LeftRace()
{
    Effect effect = Speed(startSpeed);
    effect.leftRace = true;
    return effect;
}

Effect GhostHidden(Effect effect)
{
    effect.ghostShown = false;
    return effect;
}

struct ControlCase
{
    const char *name;
    ScreenState screen;
    Controls controls;
    Effect expected;
    float speed = startSpeed;
    bool paused = false;
};

// The horn and the boost are told apart by their frame counts; no real sound is loaded.
int hornPlays = 0;
int boostPlays = 0;

void CountSound(Sound sound)
{
    if (sound.frameCount == gameAudio.horn.frameCount)
    {
        hornPlays++;
    }
    else if (sound.frameCount == gameAudio.boost.frameCount)
    {
        boostPlays++;
    }
}

class ControlsTest : public ::testing::Test
{
protected:
    ScriptedInput script;
    SeamGuard countedSounds = SetSoundPlayer({CountSound, [](Sound) { return true; }});

    void SetUp() override
    {
        EnsureGlContext();
    }

    // Each case starts from a fresh game.
    void Start(const ControlCase &c)
    {
        ResetGameStores();
        OpenVirtualScreen();
        gameAudio.horn.frameCount = 1;
        gameAudio.boost.frameCount = 2;
        game.screen = c.screen;
        // The title has listed the shipped circuit, which Play then races.
        circuitList.entries[0].read = true;
        game.paused = c.paused;
        game.speed = c.speed;
        game.heading = startHeading;
        game.truckPos = {114.6f, 198.4f};
        game.frameCounter = frameBeforeSpeedUpdate;
        hornPlays = 0;
        boostPlays = 0;

        script.held = c.controls.keysHeld;
        script.pressed = c.controls.keysPressed;
        script.held.insert(c.controls.keysPressed.begin(), c.controls.keysPressed.end());
        // The pointer rests away from both buttons.
        script.mouse = {0.0f, 0.0f};
        script.gamepads = {};
        ScriptedGamepad &gamepad = script.gamepads[static_cast<size_t>(c.controls.slot)];
        gamepad.connected = c.controls.gamepadConnected;
        gamepad.held = c.controls.buttonsHeld;
        gamepad.pressed = c.controls.buttonsPressed;
        gamepad.held.insert(c.controls.buttonsPressed.begin(), c.controls.buttonsPressed.end());
        gamepad.axes = c.controls.axes;
    }

    void Frame()
    {
        RunFrame();
        script.EndFrame();
    }
};

TEST_F(ControlsTest, EachControlActsInTheFrameItIsUsed)
{
    const std::vector<ControlCase> cases = {
        {"nothing held, an idle gamepad connected", ScreenState::Race, {}, {}},

        // The keyboard in the race.
        {"W accelerates", ScreenState::Race, Hold({KEY_W}), Speed(5.0f)},
        {"Up accelerates", ScreenState::Race, Hold({KEY_UP}), Speed(5.0f)},
        {"S brakes", ScreenState::Race, Hold({KEY_S}), Speed(2.0f)},
        {"Down brakes", ScreenState::Race, Hold({KEY_DOWN}), Speed(2.0f)},
        {"A steers left", ScreenState::Race, Hold({KEY_A}), Heading(turnedLeft)},
        {"Left steers left", ScreenState::Race, Hold({KEY_LEFT}), Heading(turnedLeft)},
        {"D steers right", ScreenState::Race, Hold({KEY_D}), Heading(turnedRight)},
        {"Right steers right", ScreenState::Race, Hold({KEY_RIGHT}), Heading(turnedRight)},
        {"Left Shift boosts", ScreenState::Race, Press({KEY_LEFT_SHIFT}), Boosted()},
        {"Right Shift boosts", ScreenState::Race, Press({KEY_RIGHT_SHIFT}), Boosted()},
        {"G sounds the horn", ScreenState::Race, Press({KEY_G}), Horn()},
        {"G held from an earlier frame does not", ScreenState::Race, Hold({KEY_G}), {}},
        {"Escape pauses", ScreenState::Race, Press({KEY_ESCAPE}), Paused()},
        {"F3 shows the debug view", ScreenState::Race, Press({KEY_F3}), DebugView()},
        {"Enter does nothing in the race", ScreenState::Race, Press({KEY_ENTER}), {}},

        // Two controls of one action count once; two actions both count.
        {"A and Left together steer once", ScreenState::Race, Hold({KEY_A, KEY_LEFT}), Heading(turnedLeft)},
        {"A, the stick and the D-pad together steer once", ScreenState::Race,
         Hold({KEY_A}) + HoldButtons({GAMEPAD_BUTTON_LEFT_FACE_LEFT}) + Tilt(GAMEPAD_AXIS_LEFT_X, -1.0f),
         Heading(turnedLeft)},
        {"W and Up together accelerate once", ScreenState::Race, Hold({KEY_W, KEY_UP}), Speed(2.0f), 0.0f},
        {"W and the right trigger together accelerate once", ScreenState::Race,
         Hold({KEY_W}) + Tilt(GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f), Speed(2.0f), 0.0f},
        {"Up and S apply both steps, S first", ScreenState::Race, Hold({KEY_UP, KEY_S}), Speed(4.0f)},

        // The title screen: Enter and the south button stand for a click on Play.
        {"Enter plays", ScreenState::Title, Press({KEY_ENTER}), RaceSetUp()},
        {"keypad Enter plays", ScreenState::Title, Press({KEY_KP_ENTER}), RaceSetUp()},
        {"Enter held from an earlier frame does not", ScreenState::Title, Hold({KEY_ENTER}),
         TitleUnchanged()},
        {"Alt+Enter is no Play", ScreenState::Title, Hold({KEY_LEFT_ALT}) + Press({KEY_ENTER}),
         TitleUnchanged()},
        {"Right Alt and keypad Enter is no Play", ScreenState::Title,
         Hold({KEY_RIGHT_ALT}) + Press({KEY_KP_ENTER}), TitleUnchanged()},
        {"the south button plays", ScreenState::Title, PressButtons({GAMEPAD_BUTTON_RIGHT_FACE_DOWN}),
         RaceSetUp()},
        {"W does not play", ScreenState::Title, Press({KEY_W}), TitleUnchanged()},

        // The gamepad in the race.
        {"right trigger pulled accelerates", ScreenState::Race, Tilt(GAMEPAD_AXIS_RIGHT_TRIGGER, 1.0f),
         Speed(5.0f)},
        {"south button accelerates", ScreenState::Race, HoldButtons({GAMEPAD_BUTTON_RIGHT_FACE_DOWN}),
         Speed(5.0f)},
        {"left trigger pulled brakes", ScreenState::Race, Tilt(GAMEPAD_AXIS_LEFT_TRIGGER, 1.0f), Speed(2.0f)},
        {"east button brakes", ScreenState::Race, HoldButtons({GAMEPAD_BUTTON_RIGHT_FACE_RIGHT}),
         Speed(2.0f)},
        {"stick left steers left", ScreenState::Race, Tilt(GAMEPAD_AXIS_LEFT_X, -1.0f), Heading(turnedLeft)},
        {"stick right steers right", ScreenState::Race, Tilt(GAMEPAD_AXIS_LEFT_X, 1.0f),
         Heading(turnedRight)},
        {"D-pad left steers left", ScreenState::Race, HoldButtons({GAMEPAD_BUTTON_LEFT_FACE_LEFT}),
         Heading(turnedLeft)},
        {"D-pad right steers right", ScreenState::Race, HoldButtons({GAMEPAD_BUTTON_LEFT_FACE_RIGHT}),
         Heading(turnedRight)},
        {"west button boosts", ScreenState::Race, PressButtons({GAMEPAD_BUTTON_RIGHT_FACE_LEFT}), Boosted()},
        {"north button sounds the horn", ScreenState::Race, PressButtons({GAMEPAD_BUTTON_RIGHT_FACE_UP}),
         Horn()},
        {"north button held from an earlier frame does not",
         ScreenState::Race,
         HoldButtons({GAMEPAD_BUTTON_RIGHT_FACE_UP}),
         {}},
        {"Start pauses", ScreenState::Race, PressButtons({GAMEPAD_BUTTON_MIDDLE_RIGHT}), Paused()},
        {"Start held from an earlier frame does not",
         ScreenState::Race,
         HoldButtons({GAMEPAD_BUTTON_MIDDLE_RIGHT}),
         {}},
        {"Back shows the debug view", ScreenState::Race, PressButtons({GAMEPAD_BUTTON_MIDDLE_LEFT}),
         DebugView()},

        // The stick's dead zone and the triggers' half-way point.
        {"stick inside the dead zone", ScreenState::Race, Tilt(GAMEPAD_AXIS_LEFT_X, -0.2f), {}},
        {"stick at the dead zone's edge", ScreenState::Race, Tilt(GAMEPAD_AXIS_LEFT_X, 0.25f), {}},
        {"stick just past the dead zone", ScreenState::Race, Tilt(GAMEPAD_AXIS_LEFT_X, -0.3f),
         Heading(turnedLeft)},
        {"right trigger below half-way", ScreenState::Race, Tilt(GAMEPAD_AXIS_RIGHT_TRIGGER, 0.4f), {}},
        {"right trigger at half-way", ScreenState::Race, Tilt(GAMEPAD_AXIS_RIGHT_TRIGGER, 0.5f), {}},
        {"right trigger past half-way", ScreenState::Race, Tilt(GAMEPAD_AXIS_RIGHT_TRIGGER, 0.6f),
         Speed(5.0f)},
        {"left trigger below half-way", ScreenState::Race, Tilt(GAMEPAD_AXIS_LEFT_TRIGGER, 0.4f), {}},
        {"left trigger released after a pull", ScreenState::Race, Tilt(GAMEPAD_AXIS_LEFT_TRIGGER, 0.0f), {}},

        // Restart, leaving the race and the ghost. The horn's and the brake's buttons restart and
        // leave only in the pause.
        {"R restarts the race", ScreenState::Race, Press({KEY_R}), RaceSetUp()},
        {"R held from an earlier frame does not", ScreenState::Race, Hold({KEY_R}), {}},
        {"R restarts a paused race, unpaused", ScreenState::Race, Press({KEY_R}), RaceSetUp(), startSpeed,
         true},
        {"north button restarts a paused race", ScreenState::Race,
         PressButtons({GAMEPAD_BUTTON_RIGHT_FACE_UP}), RaceSetUp(), startSpeed, true},
        {"Q leaves a paused race", ScreenState::Race, Press({KEY_Q}), LeftRace(), startSpeed, true},
        {"Q in a race that is not paused does nothing", ScreenState::Race, Press({KEY_Q}), {}},
        {"east button in a race that is not paused brakes", ScreenState::Race,
         PressButtons({GAMEPAD_BUTTON_RIGHT_FACE_RIGHT}), Speed(2.0f)},
        {"east button leaves a paused race", ScreenState::Race,
         PressButtons({GAMEPAD_BUTTON_RIGHT_FACE_RIGHT}), LeftRace(), startSpeed, true},
        {"east button held in the pause from an earlier frame does not", ScreenState::Race,
         HoldButtons({GAMEPAD_BUTTON_RIGHT_FACE_RIGHT}), StillPaused(), startSpeed, true},
        {"H hides the ghost", ScreenState::Race, Press({KEY_H}), GhostHidden({})},
        {"H hides the ghost in the pause", ScreenState::Race, Press({KEY_H}), GhostHidden(StillPaused()),
         startSpeed, true},
        {"left shoulder hides the ghost", ScreenState::Race, PressButtons({GAMEPAD_BUTTON_LEFT_TRIGGER_1}),
         GhostHidden({})},
        {"R on the title screen does nothing", ScreenState::Title, Press({KEY_R}), TitleUnchanged()},
        {"H on the title screen does nothing", ScreenState::Title, Press({KEY_H}), TitleUnchanged()},

        // Which gamepad is read.
        {"no gamepad connected: nothing of one is read",
         ScreenState::Race,
         Unplugged(HoldButtons({GAMEPAD_BUTTON_RIGHT_FACE_DOWN}) +
                   PressButtons({GAMEPAD_BUTTON_MIDDLE_RIGHT}) + Tilt(GAMEPAD_AXIS_LEFT_X, -1.0f)),
         {}},
        {"the first connected gamepad may sit in a later slot", ScreenState::Race,
         InSlot(2, HoldButtons({GAMEPAD_BUTTON_RIGHT_FACE_DOWN})), Speed(5.0f)},
    };
    for (const ControlCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        Start(c);
        Frame();
        EXPECT_FLOAT_EQ(game.speed, c.expected.speed);
        EXPECT_NEAR(game.heading, c.expected.heading, 1e-4);
        EXPECT_EQ(game.topSpeed, c.expected.topSpeed);
        EXPECT_EQ(game.paused, c.expected.paused);
        EXPECT_EQ(game.debugView, c.expected.debugView);
        EXPECT_EQ(hornPlays, c.expected.hornPlays);
        EXPECT_EQ(boostPlays, c.expected.boostPlays);
        // Set up, a race's start count is to come (after Play's change to the race screen) or
        // has begun (a restart's).
        EXPECT_EQ(game.startCountFrames < GameState::startCountLength, c.expected.raceSetUp);
        // Leaving takes effect at the end of the frame it was asked for.
        EXPECT_EQ(game.screen == ScreenState::Title && c.screen == ScreenState::Race, c.expected.leftRace);
        EXPECT_EQ(race.ghost.shown, c.expected.ghostShown);
    }
}

// Only the first connected gamepad drives: a second one's controls are not read.
TEST_F(ControlsTest, ASecondGamepadIsNotRead)
{
    const ControlCase idleFirst = {"", ScreenState::Race, {}, {}};
    Start(idleFirst);
    script.gamepads[1].connected = true;
    script.gamepads[1].held = {GAMEPAD_BUTTON_RIGHT_FACE_DOWN, GAMEPAD_BUTTON_LEFT_FACE_LEFT};
    script.gamepads[1].pressed = {GAMEPAD_BUTTON_MIDDLE_RIGHT};
    Frame();
    EXPECT_FLOAT_EQ(game.speed, coasted);
    EXPECT_EQ(game.heading, startHeading);
    EXPECT_FALSE(game.paused);
}
} // namespace
