#pragma once

#include <string>

// Test seam: the text and place of the race clock that DrawRaceHud draws.

// The race clock as mm:ss.hh; minutes are not wrapped into hours.
std::string FormatRaceClock(float raceClock);
// Left edge of a text of the given width centred on the virtual screen.
int CentredTextX(int textWidth);
// The keys under "PAUSED".
extern const char *const pauseKeysText;
