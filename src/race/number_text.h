#pragma once

#include <cstdint>
#include <string>

// The one way numbers become text on screen.
std::string IntToText(int64_t value);
std::string FloatToText(float value);
// A time in hundredths of a second as seconds with two decimals: 2105 is 21.05, -125 is -1.25.
std::string HundredthsToText(int64_t hundredths);
