/*
 * Writes oversized or repetitive XML files for tests of how maps and tilesets are read. Each
 * writer streams its text to the path, replacing an existing file, and returns false when opening,
 * writing or the final flush fails.
 */
#include "support/hostile_xml.h"

#include <fstream>

namespace
{

// The map element is left open; the caller adds the content and the closing tag.
const char *const mapStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"16\" "
    "tileheight=\"16\">\n";

// The source goes in unescaped, so it must hold no quote, ampersand or less-than sign.
std::string Reference(int firstGid, const std::string &source)
{
    return " <tileset firstgid=\"" + std::to_string(firstGid) + "\" source=\"" + source + "\"/>\n";
}

} // namespace

bool WritePaddedTileset(const std::filesystem::path &path, size_t bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset name=\"padded\" tilewidth=\"16\" "
            "tileheight=\"16\">\n <image source=\"tiles.png\" width=\"16\" height=\"16\"/>\n<!-- ";
    const std::string line(1023, 'x');
    // Each line is 1024 bytes with its newline, and the padding is rounded up to whole lines: 1500
    // bytes asked for gives 2048, besides the markup around it.
    for (size_t written = 0; written < bytes; written += line.size() + 1)
    {
        file << line << '\n';
    }
    file << "-->\n</tileset>\n";
    return bool(file.flush());
}

bool WriteManyReferences(const std::filesystem::path &path, const std::string &source, int count)
{
    std::ofstream file(path, std::ios::binary);
    file << mapStart;
    for (int i = 0; i < count; i++)
    {
        file << Reference(1 + i, source);
    }
    file << "</map>\n";
    return bool(file.flush());
}

bool WriteElementFlood(const std::filesystem::path &path, const std::string &root, size_t bytes,
                       const std::string &tileset)
{
    std::ofstream file(path, std::ios::binary);
    if (root == "map")
    {
        file << mapStart << (tileset.empty() ? "" : Reference(1, tileset));
    }
    else
    {
        file << "<" << root << ">\n";
    }
    std::string elements;
    for (int i = 0; i < 4096; i++)
    {
        elements += "<a/>";
    }
    // A block is 4096 elements of 4 bytes, 16384 in all, so 20000 bytes asked for writes two
    // blocks and zero writes none.
    for (size_t written = 0; written < bytes; written += elements.size())
    {
        file << elements;
    }
    file << "\n</" << root << ">\n";
    return bool(file.flush());
}
