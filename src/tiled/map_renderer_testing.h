#pragma once

#include <cstdint>

#include "raylib.h"
#include "state/seam_guard.h"
#include "tiled/map_model.h"

// Test seam: the pieces of DrawMap and the call that puts a tile on screen, so tests and
// benchmarks can draw one layer, compare the culled walk with the full one and count draws
// without a GPU. The game itself only calls DrawMap.
namespace RayTiled
{

// Draws the cells of the layer that can reach the virtual screen, with the destination of
// column x, row y at (x * tileWidth - offset.x, y * tileHeight - offset.y).
void DrawTileLayer(const TileLayer &layer, Vector2 offset);

// The tileset holding the gid, of those that do the one with the greatest first gid; or none.
// Remembers the answer in the map's lastTileset.
TilesetInfo *FindTileset(uint16_t gid);

// Columns [firstColumn, endColumn) of rows [firstRow, endRow) of a layer.
struct CellRange
{
    int64_t firstColumn = 0;
    int64_t endColumn = 0;
    int64_t firstRow = 0;
    int64_t endRow = 0;
};

// Every cell the layer declares.
CellRange AllCells(const TileLayer &layer);
// The cells whose picture can reach the virtual screen (seen through mapCamera when one is
// registered), flipped and rotated pictures included, with one cell to spare on every side.
CellRange VisibleCells(const TileLayer &layer, Vector2 offset);
// Draws the non-empty cells of the range that exist, row by row from the top, each row from
// the left, so later cells cover earlier ones as in a walk over the whole layer.
void DrawTileCells(const TileLayer &layer, Vector2 offset, CellRange range);

// The call that puts one tile on screen; DrawTexturePro unless replaced. nullptr stands for it,
// and the guard puts it back.
using TileDrawFunction = void (*)(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin,
                                  float rotation, Color tint);
SeamGuard SetTileDrawFunction(TileDrawFunction draw);

} // namespace RayTiled
