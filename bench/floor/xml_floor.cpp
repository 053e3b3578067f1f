// The floor the map check is held against: a program that does the same work with the same
// library and nothing else: it reads a map file and parses it with pugixml, as pugixml's own
// load_file does both, then reads every CSV layer's cells with a plain loop and prints their
// count, the non-empty ones, the sum of their gids and their flips, as the map check's report
// does. Whatever the map check spends beyond this,
// starting included, is its own.
//   zorvants_xml_floor MAP.tmx
// Exit status 0 when the file parsed, 1 when it did not, 2 on a usage error.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <pugixml.hpp>

namespace
{

// The cells of a CSV layer's text: the low 32 bits of each number.
void ReadCsvCells(const char *text, std::vector<uint32_t> &cells)
{
    for (;;)
    {
        while (*text != '\0' && (*text < '0' || *text > '9'))
        {
            text++;
        }
        if (*text == '\0')
        {
            return;
        }
        uint32_t value = 0;
        while (*text >= '0' && *text <= '9')
        {
            value = value * 10 + static_cast<uint32_t>(*text - '0');
            text++;
        }
        cells.push_back(value);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        std::fputs("usage: zorvants_xml_floor MAP.tmx\n", stderr);
        return 2;
    }
    pugi::xml_document document;
    if (!document.load_file(argv[1]))
    {
        return 1;
    }
    uint64_t count = 0;
    uint64_t nonEmpty = 0;
    uint64_t sum = 0;
    uint64_t flips[3] = {};
    std::vector<uint32_t> cells;
    for (pugi::xml_node layer : document.child("map").children("layer"))
    {
        const pugi::xml_node data = layer.child("data");
        if (std::strcmp(data.attribute("encoding").value(), "csv") != 0)
        {
            continue;
        }
        cells.clear();
        ReadCsvCells(data.child_value(), cells);
        count += cells.size();
        for (const uint32_t value : cells)
        {
            const uint32_t gid = value & 0xFFFFu;
            nonEmpty += gid != 0;
            sum += gid;
            flips[0] += value >> 31;
            flips[1] += value >> 30 & 1;
            flips[2] += value >> 29 & 1;
        }
    }
    std::printf("{\"cells\": %llu, \"nonEmpty\": %llu, \"gidSum\": %llu, \"flips\": [%llu, %llu, %llu]}\n",
                static_cast<unsigned long long>(count), static_cast<unsigned long long>(nonEmpty),
                static_cast<unsigned long long>(sum), static_cast<unsigned long long>(flips[0]),
                static_cast<unsigned long long>(flips[1]), static_cast<unsigned long long>(flips[2]));
    return 0;
}
