#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "state/bit_cast.h"
#include "tiled/map_model.h"

// Turning the text of a layer's data element into cells, never more than a caller's bound.
namespace RayTiled
{

// A 32-bit global tile id as the file stores it: flips in bits 31, 30 and 29, the gid in the
// low 16 bits (bits 16 to 28 are dropped). Inline, as every decoder calls it once per cell.
inline TileCell CellFromValue(uint32_t value)
{
    const uint32_t flags = ((value >> 31) & 1u) * flipHorizontal | ((value >> 30) & 1u) * flipVertical |
                           ((value >> 29) & 1u) * flipDiagonal;
    if constexpr (std::endian::native == std::endian::little)
    {
        // One store of the whole cell rather than one per field.
        return BitCast<TileCell>((value & 0xFFFFu) | flags << 16);
    }
    return TileCell{static_cast<uint16_t>(value & 0xFFFFu), static_cast<uint8_t>(flags), 0};
}

enum class DataEnd
{
    Whole,   // every cell of the data was appended
    Longer,  // the data holds more cells than allowed: the allowed ones were appended, the rest
             // was never decoded
    Invalid, // the data does not decode: nothing was appended
};

struct CellDecoding
{
    DataEnd end = DataEnd::Whole;
    // Cells the data gave before decoding stopped, kept or not: the work it cost.
    size_t decoded = 0;
};

// Room for count cells in all, which the data is about to fill: large room is made at once
// (PrepareRoom), not a page at a time as the cells come.
void ReserveCells(std::vector<TileCell> &cells, size_t count);

// Appends the cells of CSV text, line by line, as Tiled writes it; at most maxCells.
CellDecoding DecodeCsvCells(std::string_view text, size_t maxCells, std::vector<TileCell> &cells);

// Appends the cells of base64 text holding 32-bit little-endian values, uncompressed
// (compression "") or compressed with "zlib", "gzip" or "zstd"; at most maxCells. Compressed
// data is inflated only as far as those cells reach.
CellDecoding DecodeBase64Cells(std::string_view text, std::string_view compression, size_t maxCells,
                               std::vector<TileCell> &cells);

} // namespace RayTiled
