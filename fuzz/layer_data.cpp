// The decoders of a tile layer's data element. The first byte modulo 5 picks the encoding: 0
// CSV, 1 base64 uncompressed, 2 zlib, 3 gzip, 4 zstd; the rest is the element's text. Whatever
// the text, the decoders only ever append, never make room for more cells than allowed, and a
// failed base64 decode appends nothing.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fuzz_target.h"
#include "tiled/layer_data.h"

namespace
{
constexpr std::string_view compressions[] = {"", "", "zlib", "gzip", "zstd"};
// The bound a layer of 256 x 256 cells gives; no decoder may append past it.
constexpr size_t maxCells = 256 * 256;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const unsigned mode = data[0] % 5u;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    // A cell already there must stay as it was.
    std::vector<RayTiled::TileCell> cells = {RayTiled::CellFromValue(0xE0000007u)};
    const RayTiled::TileCell first = cells[0];
    if (mode == 0)
    {
        RayTiled::DecodeCsvCells(text, maxCells, cells);
    }
    else
    {
        const size_t before = cells.size();
        const RayTiled::CellDecoding decoding =
            RayTiled::DecodeBase64Cells(text, compressions[mode], maxCells, cells);
        if (decoding.end == RayTiled::DataEnd::Invalid && cells.size() != before)
        {
            std::abort(); // a failed decode appended cells
        }
    }
    if (cells.size() > 1 + maxCells)
    {
        std::abort(); // appended past the bound
    }
    if (cells.capacity() > 1 + maxCells)
    {
        std::abort(); // made room past the bound, whatever size the data stated
    }
    if (cells[0].gid != first.gid || cells[0].flags != first.flags)
    {
        std::abort();
    }
    return 0;
}
