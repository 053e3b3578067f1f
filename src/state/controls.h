#pragma once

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
    // Between full screen and a window.
    SwitchFullScreen,
};

// True while any control of the action is down: a key, a gamepad button, the left stick out of
// its dead zone or a trigger past half-way.
bool IsActionDown(Action action);
// True on the frame a key or a gamepad button of the action goes down. The sticks and triggers
// only ever hold an action, so they never press one.
bool IsActionPressed(Action action);
