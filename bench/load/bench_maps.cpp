#include "load/bench_maps.h"

#include "support/encoded_data.h"

const std::vector<MapForm> mapForms = {
    {"csv", "csv", ""},         {"base64", "base64", ""},   {"zlib", "base64", "zlib"},
    {"gzip", "base64", "gzip"}, {"zstd", "base64", "zstd"},
};

namespace
{

uint32_t Hash(uint32_t x, uint32_t y)
{
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Tiled's CSV: one row per line, every line but the last ending in a comma.
std::string CsvText(int side, const std::vector<uint32_t> &values)
{
    std::string text = "\n";
    text.reserve(values.size() * 4);
    for (size_t i = 0; i < values.size(); i++)
    {
        text += std::to_string(values[i]);
        if (i + 1 < values.size())
        {
            text += ',';
        }
        if ((i + 1) % size_t(side) == 0)
        {
            text += '\n';
        }
    }
    return text;
}

// Tiled's base64: the 32-bit values little-endian, compressed or not, on one indented line.
std::string Base64Text(const std::vector<uint32_t> &values, const std::string &compression)
{
    std::string raw(values.size() * 4, '\0');
    for (size_t i = 0; i < values.size(); i++)
    {
        for (int b = 0; b < 4; b++)
        {
            raw[i * 4 + size_t(b)] = char((values[i] >> (8 * b)) & 0xFF);
        }
    }
    return "\n   " + Base64(Compress(raw, compression, Z_DEFAULT_COMPRESSION)) + "\n  ";
}

} // namespace

std::vector<uint32_t> LayerValues(int side)
{
    std::vector<uint32_t> values;
    values.reserve(size_t(side) * size_t(side));
    for (int y = 0; y < side; y++)
    {
        for (int x = 0; x < side; x++)
        {
            // Ground patches of 12 x 12 tiles, each of one of eight kinds with four variants.
            const uint32_t kind = Hash(uint32_t(x / 12), uint32_t(y / 12)) % 8;
            const uint32_t noise = Hash(uint32_t(x), uint32_t(y));
            uint32_t gid = 1 + kind * 8 + (noise >> 8) % 4;
            // A road four tiles wide winding down the map.
            const int roadX = side / 2 + (y / 40 % 2 == 0 ? y % 40 : 40 - y % 40) - 20;
            if (x >= roadX && x < roadX + 4)
            {
                gid = 3 + uint32_t(x - roadX);
            }
            // Now and then a tile is flipped, as a painter does to break up a pattern.
            if (noise % 97 == 0)
            {
                gid |= 0x80000000u;
            }
            values.push_back(gid);
        }
    }
    return values;
}

std::string MapText(int side, const std::vector<uint32_t> &values, const MapForm &form)
{
    const std::string size = std::to_string(side);
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" "
                       "renderorder=\"right-down\" width=\"" +
                       size + "\" height=\"" + size +
                       "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\" nextlayerid=\"2\" "
                       "nextobjectid=\"1\">\n"
                       " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\" "
                       "tilecount=\"64\" columns=\"8\">\n"
                       "  <image source=\"ground.png\" width=\"128\" height=\"128\"/>\n"
                       " </tileset>\n"
                       " <layer id=\"1\" name=\"ground\" width=\"" +
                       size + "\" height=\"" + size + "\">\n  <data encoding=\"" + form.encoding + "\"";
    if (*form.compression != '\0')
    {
        text += std::string(" compression=\"") + form.compression + "\"";
    }
    text += ">";
    text +=
        std::string(form.encoding) == "csv" ? CsvText(side, values) : Base64Text(values, form.compression);
    text += "</data>\n </layer>\n</map>\n";
    return text;
}
