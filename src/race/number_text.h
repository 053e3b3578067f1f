#pragma once

#include <cstdint>
#include <string>

// The one way numbers become text on screen.
std::string IntToText(int64_t value);
std::string FloatToText(float value);
