// The reading of a picture's header, which the game does before it decodes a picture and the map
// check instead of decoding it. The first byte picks the picture's name from a table (each way
// the game tells pictures apart by their extension); the rest is the whole file. A picture read
// as readable has a size the game's decoders accept, and the verdict never depends on bytes past
// the header, only on how many there are.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "tiled/picture_header.h"

namespace
{
const char *const names[] = {"p.png", "p.PNG", "p.bmp", "p.GIF", "p.qoi", "p.DDS",
                             "p.jpg", "p.Png", "p.tga", "p",     "p.xyz", "dir.v2/p"};
// The longest side any of the game's decoders gives: a QOI picture of one pixel's width.
constexpr int32_t maxSide = 400000000;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const std::string name = names[data[0] % (sizeof(names) / sizeof(names[0]))];
    const size_t fileSize = size - 1;
    const RayTiled::PictureHeader header =
        RayTiled::PictureHeaderFromBytes(name, data + 1, fileSize, fileSize);
    if (header.verdict == RayTiled::PictureVerdict::Readable &&
        (header.width <= 0 || header.height <= 0 || header.width > maxSide || header.height > maxSide))
    {
        std::abort(); // a size no decoder of the game gives
    }
    if (header.verdict != RayTiled::PictureVerdict::Readable && (header.width != 0 || header.height != 0))
    {
        std::abort(); // a size for a picture the game does not read
    }
    const size_t headerSize = std::min(fileSize, RayTiled::pictureHeaderBytes);
    const RayTiled::PictureHeader cut =
        RayTiled::PictureHeaderFromBytes(name, data + 1, headerSize, fileSize);
    if (cut.verdict != header.verdict || cut.width != header.width || cut.height != header.height ||
        cut.format != header.format || cut.reason != header.reason)
    {
        std::abort(); // the verdict looked past the header
    }
    return 0;
}
