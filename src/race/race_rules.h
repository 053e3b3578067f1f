#pragma once

#include <vector>

#include "race/lap_rules.h"

// How long the finish shows before the title screen, in seconds.
constexpr float endOfRaceSeconds = 2.5f;

// The raced circuit's checkpoints as the race has hit them so far.
extern std::vector<Checkpoint> checkpoints;

void ResetCheckpoints();
// The checkpoint an ordered circuit counts next, or -1 when the circuit takes any order or the
// lap's checkpoints are all hit.
int NextCheckpoint();
void StartRace();
// The truck back at the circuit's start, standing, the clock at zero, the start count to come
// and the race started afresh: what Play and a restart both do.
void ResetRaceToStart();
void UpdateRace();
int ComputeScore();
