/*
 * Turns whole numbers, floats and hundredths into decimal text.
 */
#include "race/number_text.h"

#include <cstdio>

std::string IntToText(int64_t value)
{
    return std::to_string(value);
}

std::string FloatToText(float value)
{
    // %f writes six decimals, so 1.5 becomes 1.500000; even the largest float needs fewer than 50
    // characters.
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    return buffer;
}

std::string HundredthsToText(int64_t hundredths)
{
    // Apart from the sign, so -5 is -0.05 and not 0.-5.
    const uint64_t size =
        hundredths < 0 ? 0 - static_cast<uint64_t>(hundredths) : static_cast<uint64_t>(hundredths);
    // 2105 leaves 5 here, which needs the padding zero below.
    const uint64_t decimals = size % 100;
    return (hundredths < 0 ? "-" : "") + std::to_string(size / 100) + (decimals < 10 ? ".0" : ".") +
           std::to_string(decimals);
}
