#pragma once

#include <cstddef>

#include <pugixml.hpp>

// Parsing XML within a number of bytes. pugixml makes about 64 bytes of nodes for every element
// and 40 for every attribute, so a file of empty elements takes 17 times its size: its size
// alone bounds nothing. The parser's memory is counted as it asks for it, and refused past the
// allowance, which fails the parse instead of the machine.
namespace RayTiled
{

struct AllowedParse
{
    pugi::xml_parse_result result;
    size_t used = 0;            // bytes the parser took
    bool pastAllowance = false; // it failed for wanting more than it was allowed
};

// Parses text in place into document, the parser taking at most allowance bytes.
AllowedParse ParseInPlaceWithin(pugi::xml_document &document, char *text, size_t size, size_t allowance);

} // namespace RayTiled
