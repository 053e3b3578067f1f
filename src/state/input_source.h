#pragma once

#include "raylib.h"

// Every read of the keyboard, the mouse, the gamepads, the window focus and the frame time goes
// through the input source. It reads raylib's own functions; tests put scripted input in their
// place (input_source_testing.h) so the real frame steps can be driven without a person at the
// controls.
struct InputSource
{
    bool (*isKeyDown)(int key) = nullptr;
    bool (*isKeyPressed)(int key) = nullptr;
    bool (*isMouseButtonPressed)(int button) = nullptr;
    int (*getMouseX)(void) = nullptr;
    int (*getMouseY)(void) = nullptr;
    Vector2 (*getMousePosition)(void) = nullptr;
    bool (*isWindowFocused)(void) = nullptr;
    float (*getFrameTime)(void) = nullptr;
    bool (*isGamepadAvailable)(int gamepad) = nullptr;
    bool (*isGamepadButtonDown)(int gamepad, int button) = nullptr;
    bool (*isGamepadButtonPressed)(int gamepad, int button) = nullptr;
    float (*getGamepadAxisMovement)(int gamepad, int axis) = nullptr;
    // A key held long enough to repeat, as a text field deletes on.
    bool (*isKeyPressedRepeat)(int key) = nullptr;
    // The characters typed, one a call, 0 once this frame's are taken.
    int (*getCharPressed)(void) = nullptr;
    // The clipboard's text; may be null.
    const char *(*getClipboardText)(void) = nullptr;
};

// The input source the frame steps read; every function is set.
const InputSource &Input();
