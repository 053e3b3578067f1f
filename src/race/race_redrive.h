#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "race/circuit_layout.h"

// A race kept as a ghost (version 2, with its inputs) driven again on its circuit's layout with
// the game's own driving and race rules, and checked against what the ghost says of itself.
struct RedriveVerdict
{
    // The race drives to the same positions, hits, laps and finish, in the recorded time.
    bool accepted = false;
    // Why not, as a plain English clause: "not a ghost: ...", "a race of another circuit", "the
    // inputs do not give the recorded positions at frame N", "unfinished", "the recorded time is
    // not the race's". Empty when accepted.
    std::string reason;
    // The race frames driven to the finish, and the time they make (hundredths, as the race
    // clock shows it), and the race clock at each lap's end; when accepted.
    int32_t raceFrames = 0;
    int32_t timeHundredths = 0;
    std::vector<int32_t> lapEnds;
};

// Drives the ghost's recorded inputs from its start on the layout, frame by frame, comparing the
// truck's position and heading at each frame with the ghost's (as the ghost keeps them, to two
// decimals), then its hits, laps and time with the race's. Bounded by the ghost reader's bounds:
// at most an hour of frames.
RedriveVerdict RedriveRace(const CircuitLayout &layout, std::string_view ghostText);
