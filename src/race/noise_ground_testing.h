#pragma once

#include "race/noise_ground.h"
#include "raylib.h"
#include "state/seam_guard.h"

// Test seam: the pieces of DrawNoiseGround, so tests and benchmarks can compare the culled walk
// with the full one. The game itself only calls DrawNoiseGround.

// Whether what is drawn over the ground next paints every pixel of a tile's rectangle, so the
// tile can be left out.
using GroundCoverTest = bool (*)(Rectangle area);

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
// The tiles that touch the virtual screen with the truck at truckPos: those whose rectangle, as
// NoiseTileRect gives it, overlaps the screen.
NoiseTileRange VisibleNoiseTiles(Vector2 truckPos);
// Where the tile of row and column is drawn with the truck at truckPos: the grid's corner lies
// 2040 pixels up and left of truckPos.
Rectangle NoiseTileRect(int row, int column, Vector2 truckPos);
// Draws the tiles of range where they belong for the current truckPos, but those the cover test
// (if any) says are hidden; returns how many were drawn.
int DrawNoiseTiles(const NoiseGrid &grid, NoiseTileRange range, GroundCoverTest covered = nullptr);

// DrawNoiseGround draws only the visible tiles not covered while culled is true (the default,
// which the guard puts back). False brings back the walk over all 65025 tiles, which gives the
// same picture; tests and benchmarks compare the two.
SeamGuard SetNoiseGroundCulling(bool culled);

// The cover test DrawNoiseGround asks while culling: RayTiled::MapCoversOpaquely unless replaced.
// nullptr stands for it, and the guard puts it back.
SeamGuard SetGroundCoverTest(GroundCoverTest test);

// Forgets whether the ground tile was found wholly opaque, as a fresh start of the game does: a
// texture unloaded since may have handed its id on to a texture of other pixels.
void ForgetGroundTileCheck();
