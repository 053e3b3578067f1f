#pragma once

#include "raylib.h"

// Registers the title tests' sprites, on a fresh game once per test. The plains sheet has a red
// cell at (0, 0) (sprite 5) and a white one at (8, 0) (sprite 1); the interface sheet is white
// all over, so every glyph is a square of its tint. A few texels are see-through, where the
// tests' probes never look: texel (1, 6) of sprite 5 wholly, texel (6, 6) of sprite 1 and texel
// (6, 1) of every glyph in part, so pictures also show how the pieces blend.
void RegisterTitleSprites();

constexpr Color backgroundCell = {192, 192, 192, 255};
constexpr Color patternCell = {192, 0, 0, 255};

// The title's picture as a frame shows it once every picture is prepared (and found current),
// read back from a target of the virtual screen's size.
Image PreparedTitlePicture(const RenderTexture2D &target);
// How many pixels of a strip of a picture have exactly the colour, its alpha aside.
int PixelsOfColour(const Image &image, Rectangle strip, Color colour);
