#pragma once

#include <cstdint>
#include <string>

// The bytes of small pictures in each format the game reads, written by hand as their decoders
// read them: whole pictures, or a header alone that claims any size.

std::string Big32(uint32_t value);
std::string Little16(uint32_t value);
std::string Little32(uint32_t value);

extern const std::string pngSignature;

// A PNG's signature and IHDR chunk (its checksum left zero: the game's decoder does not look).
std::string PngHeader(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colour = 6);

// A 24-bit BMP with an info header of the size given (12, the oldest, to 124), its pixels black;
// a negative height is stored top down. Without pixels, the headers alone.
std::string BmpFile(uint32_t headerSize, int32_t width, int32_t height, bool pixels = true,
                    uint32_t compression = 0);

// A GIF whose logical screen is screenWidth x screenHeight and whose one frame, at its top left,
// is frameWidth x frameHeight pixels of the first of its two colours.
std::string GifFile(uint16_t screenWidth, uint16_t screenHeight, uint16_t frameWidth, uint16_t frameHeight,
                    const char *version = "GIF89a");

std::string QoiHeader(uint32_t width, uint32_t height, uint8_t channels = 4);
// A QOI stream's end marker.
extern const std::string qoiEnd;

// The pixel formats of DDS the game's loader reads.
enum class DdsPixels
{
    Rgba32,
    Rgb24,
    Rgb565,
    Dxt1,
    Dxt5,
};

// The bytes of one level of a DDS picture's pixels, width x height of them.
uint32_t DdsLevelBytes(uint32_t width, uint32_t height, DdsPixels pixels);

// A DDS file: its 128-byte header, with the mipmap count and linear size given (the size of its
// first level, as writers give it, when 0), then dataBytes bytes of pixels.
std::string DdsFile(uint32_t width, uint32_t height, DdsPixels pixels, uint32_t mipmaps, size_t dataBytes,
                    uint32_t linearSize = 0);

// A small file of each format the game reads, named by its extension (".png", ".bmp", ".gif",
// ".qoi", ".dds"), whose header claims a picture of width x height pixels that the file does not
// hold; the size is one its decoder would set out to decode, so only the header keeps it from
// the decoder.
std::string ClaimingHeader(const std::string &extension, uint32_t width, uint32_t height);
