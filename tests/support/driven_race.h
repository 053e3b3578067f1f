#pragma once

#include <string>

#include "race/circuit_layout.h"

// A whole race of three laps on the layout, driven without a window by a simple autopilot over
// the game's driving and race rules (towards the next checkpoint to hit, then the finish), as the
// text of its version 2 ghost; empty when the autopilot does not finish within an hour of race
// frames.
std::string DrivenRaceGhost(const CircuitLayout &layout);
