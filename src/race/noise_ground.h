#pragma once

#include <array>
#include <cstdint>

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
