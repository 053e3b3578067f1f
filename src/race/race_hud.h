#pragma once

#include <string>

// The race clock as mm:ss.hh; minutes are not wrapped into hours.
std::string FormatRaceClock(float raceClock);
// Left edge of a text of the given width centred on the virtual screen.
int CentredTextX(int textWidth);
// The lap counter and the race clock, drawn on the virtual screen during a race.
void DrawRaceHud();
