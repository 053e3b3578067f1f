#pragma once

#include <cstdint>
#include <string>

// Race times as the player reads them on the race clock: whole hundredths of a second.

// The race clock after so many race frames, in hundredths, cut off as the clock shows it. Past
// some 248 days the largest time there is; none or fewer frames give 0.
int32_t RaceClockHundredths(int32_t raceFrames);

// A time in hundredths as the race clock shows it, mm:ss.hh; minutes are not wrapped into hours.
std::string FormatRaceTime(int32_t hundredths);
