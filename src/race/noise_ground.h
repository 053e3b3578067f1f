#pragma once

#include <array>
#include <cstdint>

#include "raylib.h"

// The grey shades of the ground tiles of the race, sampled once from Perlin noise.
struct NoiseGrid
{
    static constexpr int size = 255;
    std::array<uint8_t, size *size> shades = {};
    int32_t seed = 0;
};

// The ground of every race; all shades stay 0 until GenerateNoiseGrid fills them.
extern NoiseGrid raceGround;

void GenerateNoiseGrid(NoiseGrid &grid);
// Draws the grid as 16 x 16 tiles around the truck's position; always true.
bool DrawNoiseGround(const NoiseGrid &grid);

// Asks whether what is drawn over the ground next paints every pixel of a tile's rectangle; such
// tiles are left out, as they would never be seen. None (the default) draws every tile.
using GroundCoverTest = bool (*)(Rectangle area);
void SetGroundCoverTest(GroundCoverTest test);
