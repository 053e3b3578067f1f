#pragma once

#include <cstdint>
#include <string>

#include "race/race_hud.h"

// Test seam: the text of the race clock that DrawRaceHud draws.

// The race clock as mm:ss.hh; minutes are not wrapped into hours.
std::string FormatRaceClock(int32_t raceFrames);
// The keys under "PAUSED".
extern const char *const pauseKeysText;

// "CP 2/4", the checkpoints hit of the lap's, in the game's font at y 28 (beside the lap counter),
// its right edge at x 236: clear of the lap counter, the clock and its notices, and of the arrow
// to the next checkpoint along the screen's edges.
constexpr int checkpointCountRight = 236;
constexpr int checkpointCountY = 28;
constexpr int glyphCell = 8;
