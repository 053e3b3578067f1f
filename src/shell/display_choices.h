#pragma once

#include "shell/game_options.h"

// How the game shows, as the player chooses it: full screen or in a window, and the picture
// stretched over the whole display or pixel-perfect.

// At start-up, once the save file is known: pixel-perfect or stretched as the command line
// asks, which the save then remembers, or else as the save remembers.
void ApplyDisplayOptions(const GameOptions &options);

// Once a frame, before the frame's update: the keys that switch between full screen and a window
// and between the stretched and the pixel-perfect picture (the latter remembered), and on the
// desktop the window kept wholly on the monitor as its frame changes.
void HandleDisplayKeys();
