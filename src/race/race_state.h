#pragma once

#include "race/circuit.h"
#include "race/ghost_race.h"
#include "race/race_recorder.h"
#include "race/race_splits.h"

// What the race keeps for the whole run beside the game state, in one store as the game state is
// one: the race's rules, its ghost, its notices and its record read and write here, and a reset
// of the race's own is one assignment.
struct RaceState
{
    // The circuit the race is driven on: the shipped one unless another was chosen.
    Circuit circuit = ShippedCircuit();
    // The circuit's ghost, and whether the player shows it.
    GhostRace ghost;
    // The times under the race clock while the race is driven.
    RaceNotices notices;
    // The race being driven, frame by frame, for its ghost and its times.
    RaceRecord record;
    // The last race finished, for the title to show.
    LastRace last;
};

// Kept for the whole run.
extern RaceState race;
