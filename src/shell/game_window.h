#pragma once

#include "shell/game_options.h"

// Whether the game plays in a window rather than full screen: as the options ask on the
// desktop, always in a page, whose canvas is a window the page holds and which cannot go full
// screen before the player has pressed a key or clicked.
bool Windowed(const GameOptions &options);

// Opens the game's window over monitor 0, or in its window placement when Windowed: true once it
// is open. Without a display to show it on, or an OpenGL driver that can draw it, it says why
// in one line on standard error and returns false.
bool OpenWindowOnDisplay(const GameOptions &options);
