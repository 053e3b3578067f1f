#pragma once

#include "raylib.h"

// Where the game's window goes when it is not full screen: three times the virtual screen
// (768 x 720), or the largest whole multiple of it that fits the monitor, centred on it.
Rectangle WindowPlacement(Vector2 monitorPosition, int monitorWidth, int monitorHeight);

// Opens the game's window in its window placement on monitor 0, resizable, with the virtual
// screen stretched over the window.
void OpenWindowed(const char *title);
// Switches between full screen on monitor 0 and the window placement, and stretches the virtual
// screen over whichever the game now shows.
void SwitchFullScreen();
