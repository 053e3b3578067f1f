#pragma once

#include <string>
#include <vector>

#include "race/circuit_layout.h"

// A whole race of three laps on the layout, driven without a window by a simple autopilot over
// the game's driving and race rules (towards the next checkpoint to hit, then the finish), as the
// text of its version 2 ghost; empty when the autopilot does not finish within an hour of race
// frames.
std::string DrivenRaceGhost(const CircuitLayout &layout);

// Another race of the same autopilot: a variant waits a few frames on the start line (variant
// modulo 24) and aims a few pixels off each point, in a direction of its own, so the first 24
// variants are pairwise different races, most with different times. Variant 0 is the race above.
std::string DrivenRaceGhost(const CircuitLayout &layout, int variant);

// `count` races of the layout that are pairwise different (as the board tells a race from a copy:
// by their frames), the variants from 0 on but those that drive the very line of an earlier one;
// fewer when the autopilot does not finish them.
std::vector<std::string> DistinctDrivenRaces(const CircuitLayout &layout, size_t count);

// LONG HAUL's layout with its points moved out from a start of its own, so that the autopilot's
// race on it takes about 90 s: the race a board's figures of races a second are given for.
CircuitLayout StretchedLongHaul(CircuitLayout longHaul);
