#pragma once

#include "raylib.h"

// The painting both the circuits' pictures and the kit's tiles are made of.

// Noise that repeats every tile and is the same mirrored left to right and top to bottom, so
// plain tiles are all one tile, mirrored corners stay mirror images and neighbouring tiles of one
// kind join without a seam: -3 to 3 for the pixel (x, y), of any tile.
int TileNoise(int x, int y, int seed);

// The colour made lighter (amount above 0) or darker, each channel kept within a byte.
Color Shade(Color base, int amount);
