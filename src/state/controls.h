#pragma once

#include <string>
#include <vector>

// What the player asks of the game. The keyboard and the first connected gamepad both lead
// here, and the game asks only about actions, never about a key or a button: two controls of
// one action held together count as the action once.
enum class Action
{
    Accelerate,
    Brake,
    SteerLeft,
    SteerRight,
    Boost,
    Horn,
    Pause,
    DebugView,
    // Starts the race from the title screen, as a click on Play does.
    Play,
    // Choose the circuit on the title screen, as a click on "<" or ">" does.
    PreviousCircuit,
    NextCircuit,
    // Between full screen and a window.
    SwitchFullScreen,
    // Between the picture stretched over the whole display and pixel-perfect.
    SwitchPixelPerfect,
    // Starts the race again from the start, at any moment of it.
    Restart,
    // Leaves a paused race for the title screen, without a score.
    LeaveRace,
    // Shows or hides the ghost of the circuit's best race.
    ToggleGhost,
    // On the title screen with a board of times: the next of the ghosts to race (the player's
    // best, the board's record, the race above the player's).
    ChooseGhost,
    // On the title screen: the entry of the board of times' address.
    BoardAddress,
};

// The controls of one action as a player reads them in the help, the README and the manual,
// named from the same table the game reads its input from.
struct ActionControlNames
{
    Action action;
    // What the action does, in a few words ("accelerate").
    std::string purpose;
    // Key names, "W", "Up", "Alt+Enter".
    std::vector<std::string> keys;
    // Gamepad controls in SDL's standard layout, "south button (A, Cross)", "right trigger",
    // with " while paused" after a button that acts only then.
    std::vector<std::string> gamepad;
};
std::vector<ActionControlNames> NameControls();

// Each of the three notes the device of a control it finds on in game.lastInputDevice.

// True while any control of the action is down: a key, a gamepad button, the left stick out of
// its dead zone or a trigger past half-way.
bool IsActionDown(Action action);
// True on the frame a key or a gamepad button of the action goes down. The sticks and triggers
// only ever hold an action, so they never press one.
bool IsActionPressed(Action action);
// True while the left stick or a trigger of the action is past its threshold, whatever the keys
// and buttons do; a step for each tilt is the caller's to count.
bool IsActionTilted(Action action);

// True on the frame the button of the player's gamepad goes down, for the title's entries, which
// read the pad letter by letter rather than by action.
bool IsPlayerButtonPressed(int button);
