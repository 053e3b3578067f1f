#pragma once

#include "raylib.h"

// The title screen's colours its pieces share: the half-dark band under each group of texts, the
// orange of the game's name, which a new best takes too, and the green of a target met or of the
// fastest lap.
inline constexpr Color titleBandColor = {0, 0, 0, 128};
inline constexpr Color titleOrange = {255, 161, 0, 255};
inline constexpr Color titleGreen = {0, 228, 48, 255};
