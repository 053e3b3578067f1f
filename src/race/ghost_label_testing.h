#pragma once

#include "race/ghost_label.h"

// Test seam: where the label lands. In the pixel font, right-aligned with the checkpoints' count
// at x 236 and under it, above the clock at y 60; a label of the longest name, 19 cells, stays
// clear of the lap counter, which ends at y 44.
constexpr int ghostLabelRight = 236;
constexpr int ghostLabelY = 47;
constexpr int ghostLabelCell = 8;
