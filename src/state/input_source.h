#pragma once

#include "raylib.h"

// Every read of the keyboard, the mouse, the window focus and the frame time goes through
// these pointers. They point at raylib's own functions; tests point them at scripted input
// so the real frame steps can be driven without a person at the keyboard.
struct InputSource
{
    bool (*isKeyDown)(int key);
    bool (*isKeyPressed)(int key);
    bool (*isMouseButtonPressed)(int button);
    int (*getMouseX)(void);
    int (*getMouseY)(void);
    Vector2 (*getMousePosition)(void);
    bool (*isWindowFocused)(void);
    float (*getFrameTime)(void);
};

extern InputSource input;

// The raylib functions themselves, for restoring the defaults.
InputSource RaylibInput();
