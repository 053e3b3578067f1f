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

int32_t ClockHundredths(float raceClock)
{
    // The whole seconds and the hundredths apart, as the clock's text takes them, so a time in
    // hundredths reads the same as the clock at that moment.
    const int32_t seconds = static_cast<int32_t>(raceClock);
    const int32_t hundredths = static_cast<int32_t>((raceClock - static_cast<float>(seconds)) * 100.0f);
    return seconds * 100 + hundredths;
}
