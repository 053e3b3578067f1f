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

// The seed of the race's ground.
constexpr int32_t raceGroundSeed = static_cast<int32_t>(0xABCDEF00u);

// The ground of every race; all shades stay 0 until GenerateNoiseGrid fills them.
extern NoiseGrid raceGround;

void GenerateNoiseGrid(NoiseGrid &grid);
// Draws the grid as 16 x 16 tiles around the truck's position, but those the map drawn over it
// next paints wholly with opaque tiles (RayTiled::MapCoversOpaquely): they would never be seen.
// Always true.
bool DrawNoiseGround(const NoiseGrid &grid);
