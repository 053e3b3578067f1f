#pragma once

#include <gtest/gtest.h>

#include "raylib.h"

// The colours of the title screen's menu labels.
constexpr Color label = {255, 255, 255, 255};
constexpr Color hoveredLabel = {80, 80, 80, 255};

// Whether the pixel of a picture has the colour, each channel within the tolerance.
::testing::AssertionResult PixelIs(const Image &image, int x, int y, Color expected, int tolerance = 0);
