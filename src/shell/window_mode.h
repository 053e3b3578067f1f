#pragma once

#include "raylib.h"

// How far the window manager's frame reaches beyond the window's drawable area on each side.
struct WindowFrame
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    bool operator==(const WindowFrame &) const = default;
};

// Where the game's window goes when it is not full screen, as the drawable area's place: the
// largest whole multiple of the virtual screen that fits the work area (the monitor without its
// panels) with the frame around it, or, where not even once does, the largest picture of the
// virtual screen's proportions that fits; centred on the work area, frame and all.
Rectangle WindowPlacement(Rectangle workArea, WindowFrame frame);

// Opens the game's window in its window placement on monitor 0, resizable, with the virtual
// screen stretched over the window.
void OpenWindowed(const char *title);
// Switches between full screen on monitor 0 and the window placement, and stretches the virtual
// screen over whichever the game now shows.
void SwitchFullScreen();

#if !defined(__EMSCRIPTEN__)
// A window manager tells the size of its frame only once the window shows, and again whenever
// it draws another: while the window keeps the size it was given, it is placed again for the
// frame it now has, so that none of it lies off the work area.
void KeepWindowOnMonitor();
#endif
