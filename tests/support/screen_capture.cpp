#include "support/screen_capture.h"

#include <cstdint>

#include "support/child_process.h"

namespace
{
// The fields of xwd's header that the pixels need, in the order of the file (each a big-endian
// 32-bit number) and how many fields the header has.
enum HeaderField
{
    HeaderSize = 0,
    PixmapFormat = 2,
    Width = 4,
    Height = 5,
    ByteOrder = 7,
    BitsPerPixel = 11,
    BytesPerLine = 12,
    RedMask = 14,
    GreenMask = 15,
    BlueMask = 16,
    ColorCount = 19,
    HeaderFields = 25
};
constexpr uint32_t zPixmap = 2;
constexpr size_t colorEntrySize = 12;

uint32_t BigEndian(const std::string &data, size_t at)
{
    const auto byte = [&](size_t i)
    { return static_cast<uint32_t>(static_cast<unsigned char>(data[at + i])); };
    return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

// Where one colour channel lies in a pixel, from its mask, to read it as 0 to 255.
struct ChannelPlace
{
    uint32_t mask = 0;
    int shift = 0;
    uint32_t top = 1;

    explicit ChannelPlace(uint32_t channelMask) : mask(channelMask)
    {
        while (mask != 0 && ((mask >> shift) & 1u) == 0)
        {
            shift++;
        }
        top = (mask == 0) ? 1 : (mask >> shift);
    }

    unsigned char Read(uint32_t pixel) const
    {
        return static_cast<unsigned char>(((pixel & mask) >> shift) * 255u / top);
    }
};
} // namespace

Image CaptureScreen(const std::string &display)
{
    Image image = {};
    const ProgramRun run = RunProgram({"xwd", "-root", "-silent", "-display", display});
    const std::string &data = run.output;
    if (run.status != 0 || data.size() < HeaderFields * 4)
    {
        return image;
    }
    uint32_t header[HeaderFields];
    for (int i = 0; i < HeaderFields; i++)
    {
        header[i] = BigEndian(data, static_cast<size_t>(i) * 4);
    }
    const uint32_t width = header[Width];
    const uint32_t height = header[Height];
    const uint32_t bytesPerPixel = header[BitsPerPixel] / 8;
    const size_t pixelsAt = header[HeaderSize] + header[ColorCount] * colorEntrySize;
    if (header[PixmapFormat] != zPixmap || (bytesPerPixel != 4 && bytesPerPixel != 3) || width == 0 ||
        height == 0 || header[BytesPerLine] < width * bytesPerPixel ||
        data.size() < pixelsAt + static_cast<size_t>(header[BytesPerLine]) * height)
    {
        return image;
    }
    unsigned char *pixels = static_cast<unsigned char *>(MemAlloc(width * height * 4));
    const bool mostSignificantFirst = header[ByteOrder] == 1;
    const ChannelPlace red(header[RedMask]);
    const ChannelPlace green(header[GreenMask]);
    const ChannelPlace blue(header[BlueMask]);
    for (uint32_t y = 0; y < height; y++)
    {
        const unsigned char *line = reinterpret_cast<const unsigned char *>(data.data()) + pixelsAt +
                                    static_cast<size_t>(y) * header[BytesPerLine];
        for (uint32_t x = 0; x < width; x++)
        {
            const unsigned char *bytes = line + x * bytesPerPixel;
            uint32_t pixel = 0;
            for (uint32_t b = 0; b < bytesPerPixel; b++)
            {
                const uint32_t shift = mostSignificantFirst ? (bytesPerPixel - 1 - b) * 8 : b * 8;
                pixel |= static_cast<uint32_t>(bytes[b]) << shift;
            }
            unsigned char *out = pixels + (static_cast<size_t>(y) * width + x) * 4;
            out[0] = red.Read(pixel);
            out[1] = green.Read(pixel);
            out[2] = blue.Read(pixel);
            out[3] = 255;
        }
    }
    image.data = pixels;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.mipmaps = 1;
    image.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    return image;
}
