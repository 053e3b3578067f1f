/*
 * Builds a whole PNG in memory, as a signature followed by header, data and end chunks, and writes
 * it in one go. All rows are alike, so one is made and repeated before compression.
 */
#include "support/png_file.h"

#include <fstream>
#include <string>

#include <zlib.h>

#include "support/encoded_data.h"

namespace
{

void AppendBigEndian(std::string &out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out += char((value >> shift) & 0xFF);
    }
}

// The length counts the data alone, while the checksum covers type and data: for the 13 bytes of
// IHDR they span 13 and 17 bytes. type must have four characters.
void AppendChunk(std::string &out, const char *type, const std::string &data)
{
    AppendBigEndian(out, uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    AppendBigEndian(out,
                    uint32_t(crc32(0, reinterpret_cast<const Bytef *>(typed.data()), uInt(typed.size()))));
}

} // namespace

bool WriteOneColourPng(const std::filesystem::path &path, uint32_t width, uint32_t height, bool rgba,
                       uint8_t grey)
{
    const size_t channels = rgba ? 4 : 1;
    std::string row(1 + size_t(width) * channels, char(grey));
    row[0] = 0; // no filter
    for (size_t x = 0; rgba && x < width; x++)
    {
        // Skips the filter byte: in a row two pixels wide, the alphas are bytes 4 and 8 of 9.
        row[1 + 4 * x + 3] = char(255);
    }
    std::string pixels;
    pixels.reserve(row.size() * height);
    for (uint32_t y = 0; y < height; y++)
    {
        pixels += row;
    }
    std::string header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header += char(8);              // bits per channel
    header += char(rgba ? 6 : 0);   // colour type: RGBA or grey
    header += std::string(3, '\0'); // deflate, standard filters, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", Compress(pixels, "zlib"));
    AppendChunk(png, "IEND", "");
    std::ofstream file(path, std::ios::binary);
    file << png;
    return bool(file);
}
