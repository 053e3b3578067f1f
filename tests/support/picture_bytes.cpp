/*
 * Builds picture files as byte strings, field by field, so the size a header claims need not match
 * the pixels behind it. The integer helpers fix the byte order whatever the machine: high byte
 * first for PNG and QOI, low byte first for BMP, GIF and DDS. ClaimingHeader picks a builder by
 * extension and leaves the claimed pixels out. Zero bytes are appended as counted strings or
 * single characters, because a plain literal would end at the first one.
 */
#include "support/picture_bytes.h"

#include <vector>

std::string Big32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string Little16(uint32_t value)
{
    return {char(value), char(value >> 8)};
}

std::string Little32(uint32_t value)
{
    // Little16 drops everything above its low 16 bits, so the low half needs no mask: 0x12345678
    // gives 78 56 34 12.
    return Little16(value) + Little16(value >> 16);
}

const std::string pngSignature = "\x89PNG\r\n\x1a\n";
const std::string qoiEnd = std::string(7, '\0') + '\1';

std::string PngHeader(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour)
{
    // The length 13 covers the chunk's data alone: two 4-byte sizes, depth, colour and three zero
    // bytes, without the chunk's name or checksum.
    return pngSignature + Big32(13) + "IHDR" + Big32(width) + Big32(height) + char(depth) + char(colour) +
           std::string(3, '\0') + Big32(0);
}

std::string BmpFile(uint32_t headerSize, int32_t width, int32_t height, bool pixels, uint32_t compression)
{
    const uint32_t offset = 14 + headerSize;
    // Rows of three bytes a pixel, each padded to four bytes.
    const uint64_t rowBytes = (uint64_t(uint32_t(width)) * 3 + 3) / 4 * 4;
    // Widened before it is negated, since the lowest int32_t has no positive counterpart in 32
    // bits.
    const uint64_t rows = height < 0 ? uint64_t(-int64_t(height)) : uint64_t(height);
    const std::string data = pixels ? std::string(size_t(rowBytes * rows), '\0') : "";
    std::string info;
    if (headerSize == 12)
    {
        // This header is exactly 12 bytes with 16-bit sizes, so only the low halves of width and
        // height are kept and compression has no field.
        info = Little32(12) + Little16(uint32_t(width)) + Little16(uint32_t(height)) + Little16(1) +
               Little16(24);
    }
    else
    {
        // These fields fill 40 bytes, so headerSize must be at least that for the pixel offset to
        // hold; 124 adds 84 zeros below.
        info = Little32(headerSize) + Little32(uint32_t(width)) + Little32(uint32_t(height)) + Little16(1) +
               Little16(24) + Little32(compression) + Little32(uint32_t(data.size())) + std::string(16, '\0');
        // The later headers' masks, colour space and profile, which a 24-bit picture does not use.
        info += std::string(headerSize > info.size() ? headerSize - info.size() : 0, '\0');
    }
    return "BM" + Little32(uint32_t(offset + data.size())) + Little32(0) + Little32(offset) + info + data;
}

std::string GifFile(uint16_t screenWidth, uint16_t screenHeight, uint16_t frameWidth, uint16_t frameHeight,
                    const char *version)
{
    // A global table of two colours, black and white, then the frame's descriptor.
    std::string gif = std::string(version) + Little16(screenWidth) + Little16(screenHeight) + "\x80" +
                      std::string(2, '\0') + std::string(3, '\0') + std::string(3, '\xff') + "," +
                      Little16(0) + Little16(0) + Little16(frameWidth) + Little16(frameHeight) + '\0';
    // LZW codes of three bits from a minimum code size of 2: a clear code (4) before every pixel
    // (0) keeps the decoder's table from growing, and the end code (5) closes the data.
    std::vector<uint8_t> codes;
    // Widened first, because two uint16_t values multiply as int and could overflow it.
    for (uint32_t i = 0; i < uint32_t(frameWidth) * frameHeight; i++)
    {
        codes.push_back(4);
        codes.push_back(0);
    }
    codes.push_back(5);
    std::string packed;
    uint32_t bits = 0;
    int held = 0;
    for (const uint8_t code : codes)
    {
        // Codes fill each byte from its low bits up. A single pixel gives 4, 0, 5, which pack to
        // 0x144: the byte 0x44 goes out and one bit stays held.
        bits |= uint32_t(code) << held;
        held += 3;
        while (held >= 8)
        {
            packed += char(bits & 0xff);
            bits >>= 8;
            held -= 8;
        }
    }
    // The leftover bits still carry part of the end code; for a single pixel this is the byte
    // 0x01.
    if (held > 0)
    {
        packed += char(bits & 0xff);
    }
    gif += '\2';
    // A block's length is one byte, so data is cut at 255: 300 bytes become blocks of 255 and 45.
    // The zero length added after the loop ends the list.
    for (size_t at = 0; at < packed.size(); at += 255)
    {
        const std::string block = packed.substr(at, 255);
        gif += char(block.size()) + block;
    }
    return gif + '\0' + ';';
}

std::string QoiHeader(uint32_t width, uint32_t height, uint8_t channels)
{
    return "qoif" + Big32(width) + Big32(height) + char(channels) + '\0';
}

uint32_t DdsLevelBytes(uint32_t width, uint32_t height, DdsPixels pixels)
{
    // Compressed formats store whole 4 x 4 blocks, so partial ones round up: 5 x 3 takes 2 blocks,
    // 16 bytes as Dxt1 or 32 as Dxt5.
    const uint32_t blocks = (width + 3) / 4 * ((height + 3) / 4);
    switch (pixels)
    {
        case DdsPixels::Rgba32:
            return width * height * 4;
        case DdsPixels::Rgb24:
            return width * height * 3;
        case DdsPixels::Rgb565:
            return width * height * 2;
        case DdsPixels::Dxt1:
            return blocks * 8;
        case DdsPixels::Dxt5:
            return blocks * 16;
    }
    return 0;
}

std::string DdsFile(uint32_t width, uint32_t height, DdsPixels pixels, uint32_t mipmaps, size_t dataBytes,
                    uint32_t linearSize)
{
    // The pixel format: its flags, four-character code, bits a pixel and masks.
    uint32_t flags = 0x41;
    uint32_t fourcc = 0;
    uint32_t bits = 32;
    uint32_t alphaMask = 0xff000000;
    // The values above already describe Rgba32, so its case changes nothing.
    switch (pixels)
    {
        case DdsPixels::Rgba32:
            break;
        case DdsPixels::Rgb24:
            flags = 0x40;
            bits = 24;
            alphaMask = 0;
            break;
        case DdsPixels::Rgb565:
            flags = 0x40;
            bits = 16;
            alphaMask = 0;
            break;
        case DdsPixels::Dxt1:
            flags = 0x04;
            // Written low byte first, this reads "DXT1" in the file.
            fourcc = 0x31545844;
            bits = 0;
            alphaMask = 0;
            break;
        case DdsPixels::Dxt5:
            flags = 0x04;
            fourcc = 0x35545844;
            bits = 0;
            alphaMask = 0;
            break;
    }
    const uint32_t linear = linearSize != 0 ? linearSize : DdsLevelBytes(width, height, pixels);
    const std::string pixelFormat = Little32(32) + Little32(flags) + Little32(fourcc) + Little32(bits) +
                                    Little32(0xff0000) + Little32(0xff00) + Little32(0xff) +
                                    Little32(alphaMask);
    // Height comes before width here, unlike in the other formats.
    return "DDS " + Little32(124) + Little32(0x1007) + Little32(height) + Little32(width) + Little32(linear) +
           Little32(0) + Little32(mipmaps) + std::string(44, '\0') + pixelFormat + Little32(0x1000) +
           std::string(16, '\0') + std::string(dataBytes, '\0');
}

std::string ClaimingHeader(const std::string &extension, uint32_t width, uint32_t height)
{
    if (extension == ".png")
    {
        return PngHeader(width, height) + Big32(0) + "IEND" + Big32(0);
    }
    if (extension == ".bmp")
    {
        return BmpFile(40, int32_t(width), int32_t(height), false);
    }
    if (extension == ".gif")
    {
        return GifFile(uint16_t(width), uint16_t(height), 1, 1);
    }
    if (extension == ".qoi")
    {
        return QoiHeader(width, height) + qoiEnd;
    }
    // Any other extension also ends up here; the linear size is still worked out from the claimed
    // size, though no pixels follow.
    return DdsFile(width, height, DdsPixels::Rgba32, 0, 0);
}
