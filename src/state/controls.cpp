#include "state/controls.h"

#include <vector>

#include "raylib.h"
#include "state/game_state.h"
#include "state/input_source.h"

namespace
{
// raylib keeps this many gamepad slots; the first one in use is the player's.
constexpr int gamepadSlots = 4;
// A stick at rest rarely reads exactly 0, so small tilts count as centred.
constexpr float stickDeadZone = 0.25f;
// raylib's SDL platform reports a trigger from 0 (released) to 1 (pulled all the way), and -1
// until the trigger first moves; a pull counts once it is past half-way.
constexpr float triggerHalfWay = 0.5f;

// Alt turns Enter from Play into the switch to full screen, the usual shortcut for it.
enum class Alt
{
    Either,
    Up,
    Down,
};

struct KeyControl
{
    int key;
    Alt alt = Alt::Either;
};

// One direction of a gamepad axis: held while the axis reads beyond the threshold that way.
struct AxisControl
{
    int axis;
    float threshold;
    bool negative;
};

// A gamepad has few buttons: some of them do one thing while driving and another in the pause.
enum class When
{
    Always,
    Paused,
};

struct Binding
{
    Action action;
    const char *purpose;
    std::vector<KeyControl> keys;
    std::vector<int> buttons;
    std::vector<AxisControl> axes;
    When buttonsWork = When::Always;
};

// Every control of every action, in one place.
const std::vector<Binding> bindings = {
    {Action::Accelerate,
     "accelerate",
     {{KEY_W}, {KEY_UP}},
     {GAMEPAD_BUTTON_RIGHT_FACE_DOWN},
     {{GAMEPAD_AXIS_RIGHT_TRIGGER, triggerHalfWay, false}}},
    {Action::Brake,
     "brake, then reverse",
     {{KEY_S}, {KEY_DOWN}},
     {GAMEPAD_BUTTON_RIGHT_FACE_RIGHT},
     {{GAMEPAD_AXIS_LEFT_TRIGGER, triggerHalfWay, false}}},
    {Action::SteerLeft,
     "steer left",
     {{KEY_A}, {KEY_LEFT}},
     {GAMEPAD_BUTTON_LEFT_FACE_LEFT},
     {{GAMEPAD_AXIS_LEFT_X, stickDeadZone, true}}},
    {Action::SteerRight,
     "steer right",
     {{KEY_D}, {KEY_RIGHT}},
     {GAMEPAD_BUTTON_LEFT_FACE_RIGHT},
     {{GAMEPAD_AXIS_LEFT_X, stickDeadZone, false}}},
    {Action::Boost, "boost", {{KEY_LEFT_SHIFT}, {KEY_RIGHT_SHIFT}}, {GAMEPAD_BUTTON_RIGHT_FACE_LEFT}, {}},
    {Action::Horn, "horn", {{KEY_G}}, {GAMEPAD_BUTTON_RIGHT_FACE_UP}, {}},
    {Action::Pause, "pause and resume the race", {{KEY_ESCAPE}}, {GAMEPAD_BUTTON_MIDDLE_RIGHT}, {}},
    {Action::DebugView, "debug view", {{KEY_F3}}, {GAMEPAD_BUTTON_MIDDLE_LEFT}, {}},
    {Action::Play,
     "Play on the title screen",
     {{KEY_ENTER, Alt::Up}, {KEY_KP_ENTER, Alt::Up}},
     {GAMEPAD_BUTTON_RIGHT_FACE_DOWN},
     {}},
    {Action::PreviousCircuit,
     "previous circuit on the title screen",
     {{KEY_LEFT}, {KEY_A}},
     {GAMEPAD_BUTTON_LEFT_FACE_LEFT},
     {{GAMEPAD_AXIS_LEFT_X, stickDeadZone, true}}},
    {Action::NextCircuit,
     "next circuit on the title screen",
     {{KEY_RIGHT}, {KEY_D}},
     {GAMEPAD_BUTTON_LEFT_FACE_RIGHT},
     {{GAMEPAD_AXIS_LEFT_X, stickDeadZone, false}}},
    {Action::SwitchFullScreen,
     "switch between full screen and a window",
     {{KEY_F11}, {KEY_ENTER, Alt::Down}, {KEY_KP_ENTER, Alt::Down}},
     {},
     {}},
    {Action::SwitchPixelPerfect,
     "switch between the picture stretched over the screen and in whole pixels",
     {{KEY_F10}},
     {},
     {}},
    // The horn's button while driving.
    {Action::Restart, "restart the race", {{KEY_R}}, {GAMEPAD_BUTTON_RIGHT_FACE_UP}, {}, When::Paused},
    // The brake's button while driving.
    {Action::LeaveRace,
     "leave a paused race for the title screen",
     {{KEY_Q}},
     {GAMEPAD_BUTTON_RIGHT_FACE_RIGHT},
     {},
     When::Paused},
    {Action::ToggleGhost, "show or hide the ghost", {{KEY_H}}, {GAMEPAD_BUTTON_LEFT_TRIGGER_1}, {}},
    // The horn's button while driving: the title has no horn.
    {Action::ChooseGhost,
     "choose the ghost to race on the title screen",
     {{KEY_TAB}},
     {GAMEPAD_BUTTON_RIGHT_FACE_UP},
     {}},
    {Action::BoardAddress, "enter the board's address on the title screen", {{KEY_B}}, {}, {}},
};

const Binding &BindingOf(Action action)
{
    static const Binding none = {};
    for (const Binding &binding : bindings)
    {
        if (binding.action == action)
        {
            return binding;
        }
    }
    return none;
}

// The names of the keys and gamepad controls the table uses; a control missing here is named by
// its number, which the test of the documents would catch.
struct ControlName
{
    int code;
    const char *name;
};

const std::vector<ControlName> keyNames = {
    {KEY_W, "W"},
    {KEY_S, "S"},
    {KEY_A, "A"},
    {KEY_D, "D"},
    {KEY_G, "G"},
    {KEY_UP, "Up"},
    {KEY_DOWN, "Down"},
    {KEY_LEFT, "Left"},
    {KEY_RIGHT, "Right"},
    {KEY_LEFT_SHIFT, "Left Shift"},
    {KEY_RIGHT_SHIFT, "Right Shift"},
    {KEY_ESCAPE, "Escape"},
    {KEY_F3, "F3"},
    {KEY_F10, "F10"},
    {KEY_F11, "F11"},
    {KEY_ENTER, "Enter"},
    {KEY_KP_ENTER, "keypad Enter"},
    {KEY_R, "R"},
    {KEY_Q, "Q"},
    {KEY_H, "H"},
    {KEY_TAB, "Tab"},
    {KEY_B, "B"},
};

const std::vector<ControlName> buttonNames = {
    {GAMEPAD_BUTTON_RIGHT_FACE_DOWN, "south button (A, Cross)"},
    {GAMEPAD_BUTTON_RIGHT_FACE_RIGHT, "east button (B, Circle)"},
    {GAMEPAD_BUTTON_RIGHT_FACE_LEFT, "west button (X, Square)"},
    {GAMEPAD_BUTTON_RIGHT_FACE_UP, "north button (Y, Triangle)"},
    {GAMEPAD_BUTTON_LEFT_FACE_LEFT, "D-pad"},
    {GAMEPAD_BUTTON_LEFT_FACE_RIGHT, "D-pad"},
    {GAMEPAD_BUTTON_MIDDLE_RIGHT, "Start"},
    {GAMEPAD_BUTTON_MIDDLE_LEFT, "Back"},
    {GAMEPAD_BUTTON_LEFT_TRIGGER_1, "left shoulder (LB, L1)"},
};

std::string NameOf(const std::vector<ControlName> &names, int code)
{
    for (const ControlName &entry : names)
    {
        if (entry.code == code)
        {
            return entry.name;
        }
    }
    return "control " + std::to_string(code);
}

std::string AxisName(const AxisControl &control)
{
    switch (control.axis)
    {
        case GAMEPAD_AXIS_RIGHT_TRIGGER:
            return "right trigger";
        case GAMEPAD_AXIS_LEFT_TRIGGER:
            return "left trigger";
        case GAMEPAD_AXIS_LEFT_X:
            return "left stick";
        default:
            return "axis " + std::to_string(control.axis);
    }
}

// The slot of the first connected gamepad, or -1 when none is connected.
int PlayerGamepad()
{
    for (int gamepad = 0; gamepad < gamepadSlots; gamepad++)
    {
        if (Input().isGamepadAvailable(gamepad))
        {
            return gamepad;
        }
    }
    return -1;
}

bool AltMatches(Alt alt)
{
    if (alt == Alt::Either)
    {
        return true;
    }
    const bool altDown = Input().isKeyDown(KEY_LEFT_ALT) || Input().isKeyDown(KEY_RIGHT_ALT);
    return altDown == (alt == Alt::Down);
}

bool AxisHeld(int gamepad, const AxisControl &control)
{
    const float value = Input().getGamepadAxisMovement(gamepad, control.axis);
    return control.negative ? value < -control.threshold : value > control.threshold;
}

// Whether any control of the action is on, keys and buttons as the two tests read them. The
// sticks and triggers only count with `withAxes`: they hold an action but never press one.
bool AnyControlOn(Action action, bool (*keyOn)(int key), bool (*buttonOn)(int gamepad, int button),
                  bool withAxes)
{
    const Binding &binding = BindingOf(action);
    for (const KeyControl &control : binding.keys)
    {
        if (keyOn(control.key) && AltMatches(control.alt))
        {
            game.lastInputDevice = InputDevice::Keyboard;
            return true;
        }
    }
    const int gamepad = PlayerGamepad();
    if (gamepad < 0)
    {
        return false;
    }
    const bool buttonsWork = binding.buttonsWork == When::Always || game.paused;
    for (int button : binding.buttons)
    {
        if (buttonsWork && buttonOn(gamepad, button))
        {
            game.lastInputDevice = InputDevice::Gamepad;
            return true;
        }
    }
    for (const AxisControl &control : binding.axes)
    {
        if (withAxes && AxisHeld(gamepad, control))
        {
            game.lastInputDevice = InputDevice::Gamepad;
            return true;
        }
    }
    return false;
}
} // namespace

std::vector<ActionControlNames> NameControls()
{
    std::vector<ActionControlNames> named;
    for (const Binding &binding : bindings)
    {
        ActionControlNames names{binding.action, binding.purpose, {}, {}};
        for (const KeyControl &control : binding.keys)
        {
            const std::string key = NameOf(keyNames, control.key);
            names.keys.push_back(control.alt == Alt::Down ? "Alt+" + key : key);
        }
        for (int button : binding.buttons)
        {
            const std::string name = NameOf(buttonNames, button);
            names.gamepad.push_back(binding.buttonsWork == When::Paused ? name + " while paused" : name);
        }
        for (const AxisControl &control : binding.axes)
        {
            names.gamepad.push_back(AxisName(control));
        }
        named.push_back(names);
    }
    return named;
}

bool IsActionDown(Action action)
{
    return AnyControlOn(action, Input().isKeyDown, Input().isGamepadButtonDown, true);
}

bool IsActionPressed(Action action)
{
    return AnyControlOn(action, Input().isKeyPressed, Input().isGamepadButtonPressed, false);
}

bool IsPlayerButtonPressed(int button)
{
    const int gamepad = PlayerGamepad();
    if (gamepad < 0 || !Input().isGamepadButtonPressed(gamepad, button))
    {
        return false;
    }
    game.lastInputDevice = InputDevice::Gamepad;
    return true;
}

bool IsActionTilted(Action action)
{
    const int gamepad = PlayerGamepad();
    if (gamepad < 0)
    {
        return false;
    }
    for (const AxisControl &control : BindingOf(action).axes)
    {
        if (AxisHeld(gamepad, control))
        {
            game.lastInputDevice = InputDevice::Gamepad;
            return true;
        }
    }
    return false;
}
