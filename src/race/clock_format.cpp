#include "race/clock_format.h"

#include <cstdio>
#include <limits>

namespace
{
// The most whole seconds whose hundredths still fit an int32.
constexpr int32_t maxWholeSeconds = std::numeric_limits<int32_t>::max() / 100 - 1;
} // namespace

int32_t RaceClockHundredths(float raceClock)
{
    if (!(raceClock < static_cast<float>(maxWholeSeconds)))
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (raceClock <= 0.0f)
    {
        return 0;
    }
    const int32_t seconds = static_cast<int32_t>(raceClock);
    return seconds * 100 + static_cast<int32_t>((raceClock - static_cast<float>(seconds)) * 100.0f);
}

std::string FormatRaceTime(int32_t hundredths)
{
    const int32_t seconds = hundredths / 100;
    char buffer[26];
    std::snprintf(buffer, sizeof(buffer), "%02d:%02d.%02d", static_cast<int>(seconds / 60),
                  static_cast<int>(seconds % 60), static_cast<int>(hundredths % 100));
    return buffer;
}
