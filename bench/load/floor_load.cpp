/*
 * Loads a CSV map in one pass: the file goes into a single buffer, pugixml parses it there, and a
 * digit loop turns the layer's text into cell values.
 */
#include "load/floor_load.h"

#include <cstdio>
#include <memory>

#include <pugixml.hpp>

std::vector<uint32_t> FloorLoadCsv(const std::string &path)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return {};
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::unique_ptr<char[]> text(new char[size_t(size)]);
    const size_t read = std::fread(text.get(), 1, size_t(size), file);
    std::fclose(file);

    // The parsed strings point into text, so that buffer has to outlive the reads of data below.
    pugi::xml_document document;
    if (!document.load_buffer_inplace(text.get(), read))
    {
        return {};
    }
    const pugi::xml_node map = document.child("map");
    const pugi::xml_node data = map.child("layer").child("data");
    std::vector<uint32_t> values;
    values.reserve(size_t(map.attribute("width").as_uint()) * map.attribute("height").as_uint());
    uint32_t value = 0;
    bool inNumber = false;
    for (const char *c = data.first_child().value(); *c != '\0'; c++)
    {
        // Anything below '0' wraps to a huge unsigned value, so one comparison rejects it: ','
        // gives 44 - 48 = -4.
        const unsigned digit = unsigned(*c - '0');
        if (digit < 10)
        {
            value = value * 10 + digit;
            inNumber = true;
        }
        else if (inNumber)
        {
            values.push_back(value);
            value = 0;
            inNumber = false;
        }
    }
    // Needed when the text ends on a digit, with no separator to push the number.
    if (inNumber)
    {
        values.push_back(value);
    }
    return values;
}
