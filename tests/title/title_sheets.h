#pragma once

#include <gtest/gtest.h>

#include "raylib.h"

// The colours of the title screen's menu labels.
constexpr Color label = {255, 255, 255, 255};
constexpr Color hoveredLabel = {80, 80, 80, 255};

// Registers small test sheets in place of the game's pictures, once per process: the plains
// sheet has a red cell at (0, 0) (sprite 5) and a white one at (8, 0) (sprite 1); the interface
// sheet is white all over, so every glyph is a square of its tint. Needs a GL context.
void RegisterTitleTestSheets();

// Whether the pixel of a picture has the colour, each channel within the tolerance.
::testing::AssertionResult PixelIs(const Image &image, int x, int y, Color expected, int tolerance = 0);
