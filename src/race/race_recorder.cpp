#include "race/race_recorder.h"

#include <cmath>

#include "race/race_state.h"
#include "state/game_state.h"

void ClearRaceRecord()
{
    race.record = RaceRecord{};
}

void RecordRaceFrame(const DrivingInputs &read, bool focused)
{
    if (race.record.frames.size() >= maxGhostFrames)
    {
        race.record.overlong = true;
        return;
    }
    if (race.record.frames.empty())
    {
        race.record.startFrameCounter = game.frameCounter;
    }
    // The heading is never wrapped while driving; a ghost needs only where the truck points.
    float heading = std::fmod(game.heading, 360.0f);
    if (heading < 0.0f)
    {
        heading += 360.0f;
    }
    FrameInputs inputs;
    inputs.focused = focused;
    if (focused)
    {
        inputs.accelerate = read.accelerate;
        inputs.brake = read.brake;
        inputs.steerLeft = read.steerLeft;
        inputs.steerRight = read.steerRight;
        inputs.boost = read.boost;
        // A race frame begins unpaused, so a pause now was pressed in it.
        inputs.pause = game.paused;
    }
    race.record.frames.push_back({game.truckPos.x, game.truckPos.y, heading});
    race.record.inputs.push_back(inputs);
}

void NoteHeldFrame(bool boost, bool focused)
{
    // The count from its first frame on, or a pause: a change of screen ends the race.
    if (game.screen != ScreenState::Race || game.transitionActive || game.startCountFrames < 1 ||
        race.record.overlong)
    {
        return;
    }
    if (race.record.frames.empty())
    {
        if (focused)
        {
            race.record.boostAtStart = boost;
        }
        return;
    }
    if (race.record.inputs.size() != race.record.frames.size())
    {
        return;
    }
    FrameInputs &paused = race.record.inputs.back();
    if (!paused.pause)
    {
        return;
    }
    if (paused.pausedFrames < maxGhostPausedFrames)
    {
        paused.pausedFrames++;
    }
    if (focused)
    {
        paused.boostAtResume = boost;
    }
}
