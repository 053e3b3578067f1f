#pragma once

#include <cstdint>
#include <vector>

#include "race/driving_rules.h"
#include "save/ghost_file.h"

// What a race keeps of itself while it is driven, to become the circuit's ghost if it is the
// best: the truck at every race frame (a frame in which the race clock runs) with the inputs the
// frame read, and the clock at each hit and each finished lap.
struct RaceRecord
{
    std::vector<GhostFrame> frames;
    std::vector<FrameInputs> inputs; // one for each frame
    std::vector<int32_t> hits;       // hundredths of a second
    std::vector<int32_t> lapEnds;    // hundredths of a second
    // The frame counter at the first race frame, and the boost last read before it.
    int32_t startFrameCounter = 0;
    bool boostAtStart = false;
    // Frames past the longest ghost were not kept: the race is too long to be a ghost.
    bool overlong = false;
    // The circuit's best time when the race began, in hundredths (0: none yet): the time the
    // race must beat to be a new best, whichever ghost it was raced against.
    int32_t bestTimeBefore = 0;
};

// Race set-up starts each race from an empty record.
void ClearRaceRecord();
// Keeps the truck's race position and heading (taken into [0, 360)) as this race frame's, with
// what the frame read: the driving actions, whether the window had the focus, and whether the
// pause was pressed (the race paused after it).
void RecordRaceFrame(const DrivingInputs &read = {}, bool focused = true);
// A frame of the race screen that is no race frame: during the start count, the boost it read is
// the one the first race frame starts with; during a pause, it is one more frame of the pause,
// and its boost the one the race goes on with.
void NoteHeldFrame(bool boost, bool focused);
