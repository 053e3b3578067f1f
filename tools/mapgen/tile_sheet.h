#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "circuit.h"

// The distinct tiles of map pictures, each kept once: a block that is a mirror image of a
// kept tile reuses it with Tiled's flip bits.
struct TileSheet
{
    uint32_t firstGid = 1;
    std::vector<std::string> tiles; // tileSize * tileSize RGBA pixels each
    std::map<std::string, uint32_t> lookup;
};

constexpr uint32_t tmxFlipHorizontal = 0x80000000u;
constexpr uint32_t tmxFlipVertical = 0x40000000u;

// The cells of a picture, row by row, as Tiled stores them: 0 for a fully transparent block,
// otherwise the gid of its tile with the flip bits that turn the tile into the block.
std::vector<uint32_t> CutIntoTiles(const MapPicture &picture, TileSheet &sheet);

// The number of tile places in the sheet's picture, blank ones at the end included.
int SheetTileCount(const TileSheet &sheet, int columns);

// The tiles side by side, the given number to a row.
Image SheetImage(const TileSheet &sheet, int columns);
