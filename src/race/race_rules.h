#pragma once

#include <vector>

struct Checkpoint
{
    float x = 0.0f;
    float y = 0.0f;
    bool hit = false;
};

extern std::vector<Checkpoint> checkpoints;

void ResetCheckpoints();
void StartRace();
// The truck back at the circuit's start, standing, the clock at zero and the race started
// afresh: what Play and a restart both do.
void ResetRaceToStart();
void UpdateRace();
int ComputeScore();
