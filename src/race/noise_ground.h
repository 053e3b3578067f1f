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

// A block of the grid's tiles: rows firstRow up to (not including) endRow, columns likewise.
struct NoiseTileRange
{
    int firstRow = 0;
    int endRow = 0;
    int firstColumn = 0;
    int endColumn = 0;
};

// Every tile of the grid.
NoiseTileRange AllNoiseTiles();
// The tiles that can touch the virtual screen with the truck at truckPos, plus a margin of one
// tile on each side so that rounding at the edges never drops a tile that shows.
NoiseTileRange VisibleNoiseTiles(Vector2 truckPos);
// Where the tile of row and column is drawn with the truck at truckPos: the grid's corner lies
// 2040 pixels up and left of truckPos.
Rectangle NoiseTileRect(int row, int column, Vector2 truckPos);
// Draws the tiles of range where they belong for the current truckPos; returns how many.
int DrawNoiseTiles(const NoiseGrid &grid, NoiseTileRange range);

// DrawNoiseGround draws only the visible tiles while culled is true (the default). False
// brings back the walk over all 65025 tiles, which gives the same picture; tests and
// benchmarks compare the two.
void SetNoiseGroundCulling(bool culled);
