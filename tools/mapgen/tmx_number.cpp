/*
 * Formats floats as short text for map files.
 */
#include "tmx_number.h"

#include <cstdio>

std::string TmxNumber(float value)
{
    char text[32];
    // Six significant digits at most: 1234567 gives 1.23457e+06.
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}
