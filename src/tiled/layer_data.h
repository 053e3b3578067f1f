#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tiled/map_model.h"

// Turning the text of a layer's data element into cells.
namespace RayTiled
{

// A 32-bit global tile id as the file stores it: flips in bits 31, 30 and 29, the gid in the
// low 16 bits (bits 16 to 28 are dropped).
TileCell CellFromValue(uint32_t value);

// Appends the cells of CSV text, line by line, as Tiled writes it.
void DecodeCsvCells(std::string_view text, std::vector<TileCell> &cells);

// Appends the cells of base64 text holding 32-bit little-endian values, uncompressed
// (compression "") or compressed with "zlib", "gzip" or "zstd". Data that does not decode
// appends nothing and returns false.
bool DecodeBase64Cells(std::string_view text, std::string_view compression, std::vector<TileCell> &cells);

} // namespace RayTiled
