#pragma once

#include <cstdint>
#include <vector>

#include "save/ghost_file.h"

// What a race keeps of itself while it is driven, to become the circuit's ghost if it is the
// best: the truck at every race frame (a frame in which the race clock runs), and the clock at
// each hit and each finished lap.
struct RaceRecord
{
    std::vector<GhostFrame> frames;
    std::vector<int32_t> hits;    // hundredths of a second
    std::vector<int32_t> lapEnds; // hundredths of a second
    // Frames past the longest ghost were not kept: the race is too long to be a ghost.
    bool overlong = false;
    // The circuit's best time when the race began, in hundredths (0: none yet): the time the
    // race must beat to be a new best, whichever ghost it was raced against.
    int32_t bestTimeBefore = 0;
};

// Race set-up starts each race from an empty record.
void ClearRaceRecord();
// Keeps the truck's race position and heading (taken into [0, 360)) as this race frame's.
void RecordRaceFrame();
