#pragma once

#include <array>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "raylib.h"
#include "state/game_state.h"
#include "state/seam_guard.h"

// One gamepad slot as the script sets it: buttons in `held` are down, buttons in `pressed` went
// down this frame, and axes not in `axes` read as raylib reads an axis at rest (0, and -1 for
// a trigger). Nothing is read from a slot that is not connected.
struct ScriptedGamepad
{
    bool connected = false;
    std::set<int> held;
    std::set<int> pressed;
    std::map<int, float> axes;
};

// Replaces the game's input source with a script that a test sets frame by frame. Keys in
// `held` are down; keys in `pressed` went down this frame (a test clears them after a frame).
// Restores raylib's input when it goes out of scope.
struct ScriptedInput
{
    std::set<int> held;
    std::set<int> pressed;
    std::set<int> buttonsPressed;
    // Keys held long enough to repeat this frame.
    std::set<int> repeated;
    // The characters typed this frame, taken one a call as raylib gives them.
    std::deque<int> typed;
    std::string clipboard;
    Vector2 mouse = {0.0f, 0.0f};
    bool focused = true;
    float frameTime = 1.0f / GameState::framesPerSecond;
    // raylib's four gamepad slots; none connected unless a test connects one.
    std::array<ScriptedGamepad, 4> gamepads;
    // The script in place of raylib's input while the object lives.
    SeamGuard scripted;

    ScriptedInput();
    ~ScriptedInput();
    ScriptedInput(const ScriptedInput &) = delete;
    ScriptedInput &operator=(const ScriptedInput &) = delete;

    // Holds a key from this frame on: it reads as held and, this frame only, as pressed.
    void Press(int key);
    void Release(int key);
    // Types the text this frame, one character each.
    void Type(const std::string &text);
    // Call after each frame: what went down this frame is no longer "pressed", and what was typed
    // and not taken is gone, as raylib forgets it.
    void EndFrame();
};
