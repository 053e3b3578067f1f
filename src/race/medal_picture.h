#pragma once

#include "race/medals.h"
#include "raylib.h"

// A medal drawn in the game's pixel style, 7 x 8 pixels at scale 1: a red ribbon over a disc in
// the medal's colour, outlined, lit from the top left. The title, the race and its finish draw it
// wherever a medal is named.

constexpr int medalPictureWidth = 7;
constexpr int medalPictureHeight = 8;

// The medal's own colour, the body of its disc: teal for the author's, then gold, silver and
// bronze; blank for None.
Color MedalColor(Medal medal);

// Draws the medal with its top-left corner at (x, y), each pixel scale x scale; nothing for None.
void DrawMedalPicture(Medal medal, int x, int y, int scale);
