#pragma once

#include <string>

#include "race/start_count.h"
#include "raylib.h"

// The colours the count draws its numbers and GO in.
extern const Color countNumberColor;
extern const Color countGoColor;

// Test seam: what the count shows this frame, "3", "2", "1", "GO", or "" before it or once GO
// has gone.
std::string StartCountText();
