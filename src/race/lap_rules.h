#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raylib.h"

// The race's checkpoints, laps and finish as plain data: the game counts its race with these, and
// so does a race driven again from its recorded inputs.

struct Checkpoint
{
    float x = 0.0f;
    float y = 0.0f;
    bool hit = false;
    float hitAt = 0.0f; // the race clock when it was hit, for its fading on the ground
};

// A race is this many laps.
constexpr int32_t raceLaps = 3;

// What one look at the truck's position did to the race.
struct LapStep
{
    // The checkpoints hit by it, a bit each, the first checkpoint's lowest.
    uint32_t hits = 0;
    // A lap was finished, the race's last included.
    bool lapEnded = false;
    // The last lap was finished: the race is over. Every look after it says so again.
    bool finished = false;
};

// The most checkpoints a race counts (one bit each in LapStep::hits).
constexpr size_t maxLapCheckpoints = 32;

// Counts the checkpoints the truck reaches (in their order when the circuit is ordered: out of
// turn the later ones are not hit, but the next one reached lets the one after it count in the
// same look, where their circles overlap), then the finish once all are hit: the lap goes up and
// the checkpoints start again, or the race is finished on the last lap. At most
// maxLapCheckpoints checkpoints.
LapStep StepLaps(std::vector<Checkpoint> &checkpoints, bool ordered, Vector2 finish, Vector2 truck,
                 int32_t &lap);

// Whether a checkpoint lies on the finish: its hit is counted as the finish's, since the truck
// reaches it again at each lap's start.
bool OnTheFinish(Vector2 checkpoint, Vector2 finish);
