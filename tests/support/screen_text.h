#pragma once

#include <string>

#include "raylib.h"

// Reading the game's pixel-font text off a screenshot, for tests of what the real game shows.

// The 256 x 240 picture of a game run with --pixel-perfect, read back from a screenshot of its
// display: the centre of each whole-pixel block. No data when the display is smaller than 1x.
Image VirtualPictureOf(const Image &display);

// Whether the picture shows the text anywhere, drawn in the pixel font at a whole scale in one
// colour, whatever the colour: every lit pixel of its glyphs (not their black shadow) has it and every other
// pixel of their cells does not. Characters without a glyph (spaces, '#', ':') are not looked at.
bool ShowsBitmapText(const Image &picture, const std::string &text, int scale = 1);

// The same for text drawn with raylib's own font (DrawText) at a font size, as the game draws its
// clock-style lines; the text is drawn on the tests' hidden window to know its pixels.
bool ShowsRaylibText(const Image &picture, const std::string &text, int fontSize);
