#include "race/race_recorder.h"

#include <cmath>

#include "state/game_state.h"

RaceRecord raceRecord;

void ClearRaceRecord()
{
    raceRecord = RaceRecord{};
}

void RecordRaceFrame()
{
    if (raceRecord.frames.size() >= maxGhostFrames)
    {
        raceRecord.overlong = true;
        return;
    }
    // The heading is never wrapped while driving; a ghost needs only where the truck points.
    float heading = std::fmod(game.heading, 360.0f);
    if (heading < 0.0f)
    {
        heading += 360.0f;
    }
    raceRecord.frames.push_back({game.truckPos.x, game.truckPos.y, heading});
}
