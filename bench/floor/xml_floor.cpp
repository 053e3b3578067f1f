// The floor the map check is held against: a program that only reads a map file and parses it
// with pugixml, as pugixml's own load_file does both, and nothing else. Whatever the map check
// spends beyond this, starting included, is its own.
//   zorvants_xml_floor MAP.tmx
// Exit status 0 when the file parsed, 1 when it did not, 2 on a usage error.
#include <cstdio>

#include <pugixml.hpp>

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        std::fputs("usage: zorvants_xml_floor MAP.tmx\n", stderr);
        return 2;
    }
    pugi::xml_document document;
    return document.load_file(argv[1]) ? 0 : 1;
}
