#pragma once

#include <cstdint>
#include <string>

#include "race/race_hud.h"
#include "raylib.h"

// Test seam: the text of the race clock that DrawRaceHud draws.

// The race clock as mm:ss.hh; minutes are not wrapped into hours.
std::string FormatRaceClock(int32_t raceFrames);
// The pause's lines, each centred: "PAUSED" at y 96 in font size 20, the keys under it at y 124
// in font size 10, over the race darkened by a layer of pauseShade.
extern const char *const pausedText;
extern const char *const pauseKeysText;
constexpr int pausedY = 96;
constexpr int pausedFontSize = 20;
constexpr int pauseKeysY = 124;
constexpr int pauseKeysFontSize = 10;
constexpr Color pauseShade = {0, 0, 0, 160};

// "CP 2/4", the checkpoints hit of the lap's, in the game's font at y 28 (beside the lap counter),
// its right edge at x 236: clear of the lap counter, the clock and its notices, and of the arrow
// to the next checkpoint along the screen's edges.
constexpr int checkpointCountRight = 236;
constexpr int checkpointCountY = 28;
constexpr int glyphCell = 8;
