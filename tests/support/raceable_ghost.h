#pragma once

#include <string>

#include "save/ghost_text.h"

// A ghost the race takes, of the circuit with the given id: three laps of 3, 3.4 and 4 seconds,
// its hits at three checkpoints away from the finish and at each lap's end, and a few frames
// from the shipped circuit's start.
Ghost RaceableGhost(const std::string &circuitId);
