#pragma once

#include <string>

#include "raylib.h"
#include "support/real_game.h"

// A place and size on the display, in pixels; an empty geometry when there is none.
struct Geometry
{
    int x = -1;
    int y = -1;
    int width = 0;
    int height = 0;
};

// The X ids of the real game's windows, one a line, as xdotool finds them on its display.
std::string GameWindows(const RealGame &game);
// The first of them; empty when the game shows no window.
std::string GameWindow(const RealGame &game);
// Where the game's window lies on the display as the X server sees it; empty when it has none.
Geometry WindowGeometry(const RealGame &game);
// Where the drawable area of the game's window lies on the display, without the window
// manager's frame; empty when it has none.
Geometry WindowArea(const RealGame &game);
// True when the title screen's background reaches all four corners of the area of a screenshot,
// as it does once the game's first frames fill it.
bool CornersLit(const Image &screen, const Geometry &area);
