#pragma once

#include <string>
#include <vector>

#include "raylib.h"

// Pixel art is written as rows of characters; a palette says which colour each character is.
// Characters the palette does not name (by convention '.') are transparent.
using PixelGrid = std::vector<std::string>;

struct PaletteEntry
{
    char key;
    Color color;
};
using Palette = std::vector<PaletteEntry>;

// Paints the grid into the image with its top-left corner at (x, y), each grid pixel as a
// scale x scale block; transparent characters leave the image as it is.
void DrawGrid(Image *image, const PixelGrid &grid, const Palette &palette, int x, int y, int scale = 1);

// A new transparent image of the grid's size with the grid painted into it.
Image ImageFromGrid(const PixelGrid &grid, const Palette &palette);

// The image at another size, each new pixel taking the colour of the source pixel under its
// centre, so whole-number reductions keep the middle of each block as the game's point
// filtering shows it, and enlargements keep hard pixel edges.
Image ScaleNearest(const Image &source, int width, int height);

// Writes a PNG and stops the program with a message when that fails, so a broken output folder
// never leaves a half-made set of assets unnoticed.
void SaveImage(const Image &image, const std::string &path);
