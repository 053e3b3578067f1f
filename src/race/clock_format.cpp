#include "race/clock_format.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "state/game_state.h"

int32_t RaceClockHundredths(int32_t raceFrames)
{
    if (raceFrames <= 0)
    {
        return 0;
    }
    // Counted in whole frames, the time is exact: no sum of fractions drifts off it.
    const int64_t hundredths = int64_t{raceFrames} * 100 / GameState::framesPerSecond;
    return static_cast<int32_t>(std::min<int64_t>(hundredths, std::numeric_limits<int32_t>::max()));
}

std::string FormatRaceTime(int32_t hundredths)
{
    const int32_t seconds = hundredths / 100;
    char buffer[26];
    std::snprintf(buffer, sizeof(buffer), "%02d:%02d.%02d", static_cast<int>(seconds / 60),
                  static_cast<int>(seconds % 60), static_cast<int>(hundredths % 100));
    return buffer;
}
