#include "race/number_text.h"

#include <cstdio>

std::string IntToText(int64_t value)
{
    return std::to_string(value);
}

std::string FloatToText(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    return buffer;
}
