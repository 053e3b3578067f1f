#include "race/race_recorder.h"

#include <cmath>

#include "race/race_state.h"
#include "state/game_state.h"

void ClearRaceRecord()
{
    race.record = RaceRecord{};
}

void RecordRaceFrame()
{
    if (race.record.frames.size() >= maxGhostFrames)
    {
        race.record.overlong = true;
        return;
    }
    // The heading is never wrapped while driving; a ghost needs only where the truck points.
    float heading = std::fmod(game.heading, 360.0f);
    if (heading < 0.0f)
    {
        heading += 360.0f;
    }
    race.record.frames.push_back({game.truckPos.x, game.truckPos.y, heading});
}
