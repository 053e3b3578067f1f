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
void UpdateRace();
int ComputeScore();
