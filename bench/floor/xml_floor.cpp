// The floor the map check is held against: a program that does the same work with the same
// library and nothing else: it reads a map file and parses it with pugixml, as pugixml's own
// load_file does both, then reads every CSV layer's cells with a plain loop and prints their
// count and sum, as the map check's report does. Whatever the map check spends beyond this,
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

// The cells of a CSV layer's text: the low 16 bits of each number, as a gid.
void ReadCsvCells(const char *text, std::vector<uint16_t> &cells)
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
        cells.push_back(static_cast<uint16_t>(value));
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
    uint64_t sum = 0;
    std::vector<uint16_t> cells;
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
        for (const uint16_t gid : cells)
        {
            sum += gid;
        }
    }
    std::printf("{\"cells\": %llu, \"gidSum\": %llu}\n", static_cast<unsigned long long>(count),
                static_cast<unsigned long long>(sum));
    return 0;
}
