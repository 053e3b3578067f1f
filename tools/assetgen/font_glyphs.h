#pragma once

#include <string>

#include "pixel_art.h"

// The game's 8 x 8 pixel font: letters (either case draws the capital), digits, '<' and '>';
// '#' marks the letter's body; any other character is blank. The last row and column stay free
// for the drop shadow that DrawGlyph adds.
const PixelGrid &GlyphGrid(char c);

// Paints one glyph: the body in bodyColor and a one-pixel shadow down and to the right in
// shadowColor, so the letters stay readable on light ground whatever tint they are drawn with.
void DrawGlyph(Image *image, char c, int x, int y, int scale, Color bodyColor, Color shadowColor);
