#pragma once

#include "raylib.h"

// How a truck is drawn, the player's and the ghost's alike: the cell of the truck sprite its
// picture takes, and its size on the virtual screen.
inline constexpr Rectangle truckSource = {0.0f, 0.0f, 48.0f, 48.0f};
inline constexpr float truckSize = 16.0f;
