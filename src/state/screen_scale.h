#pragma once

#include "raylib.h"

// What the virtual screen is stretched over: the whole of monitor 0 while the game is full
// screen, or the window's drawable area while it runs in a window.
enum class DisplayArea
{
    Monitor,
    Window,
    // A page's canvas (the web build), sized by the game in the page's own pixels.
    Canvas,
};

// The game starts on the monitor; the shell says when it moves into a window and back.
void SetDisplayArea(DisplayArea area);
DisplayArea CurrentDisplayArea();

// The size of the display area in pixels, as it is now.
int DisplayWidth();
int DisplayHeight();

// How the virtual screen is drawn over the display area: stretched over the whole of it, each axis
// on its own, or pixel-perfect, at the largest whole stretch that fits, centred on black.
void SetPixelPerfect(bool pixelPerfect);
bool PixelPerfect();

// Where the virtual screen lands in an area of the given size: the whole area when stretched;
// when pixel-perfect, the largest whole stretch, centred, or, where not even once fits, the
// largest picture of its proportions in whole pixels.
Rectangle ScreenPlace(int areaWidth, int areaHeight, bool pixelPerfect);
// Where it lands on the display area as it is now.
Rectangle VirtualScreenPlace();

// A point of the display area in virtual-screen pixels, wherever the virtual screen lands on it.
Vector2 DisplayToVirtual(Vector2 displayPoint);

// The largest whole number of times the virtual screen fits an area of the given size in both
// directions, and at least 1: the page shows the game at that stretch, with black around it.
int WholeStretch(int areaWidth, int areaHeight);
