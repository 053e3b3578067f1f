/*
 * Holds the race ground's noise, which FinishLoading generates and DrawScreen draws during a race.
 */
#pragma once

#include <array>
#include <cstdint>

struct NoiseGrid
{
    static constexpr int size = 255;
    std::array<uint8_t, size * size> shades = {};
    int32_t seed = 0;
};

extern NoiseGrid raceGround;

void GenerateNoiseGrid(NoiseGrid &grid);
bool DrawNoiseGround(const NoiseGrid &grid);
