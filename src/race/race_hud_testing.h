#pragma once

#include <string>

#include "race/race_hud.h"

// Test seam: the text of the race clock that DrawRaceHud draws.

// The race clock as mm:ss.hh; minutes are not wrapped into hours.
std::string FormatRaceClock(float raceClock);
// The keys under "PAUSED".
extern const char *const pauseKeysText;
