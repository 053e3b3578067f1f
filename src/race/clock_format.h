#pragma once

#include <cstdint>
#include <string>

// Race times as the player reads them on the race clock: whole hundredths of a second.

// The race clock in hundredths, each part cut off as the clock shows it: the whole seconds, then
// the hundredths of what is left. A clock past some 248 days, or not a number, gives the largest
// time there is; one at 0 or below gives 0.
int32_t RaceClockHundredths(float raceClock);

// A time in hundredths as the race clock shows it, mm:ss.hh; minutes are not wrapped into hours.
std::string FormatRaceTime(int32_t hundredths);
