#include "race/race_rules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "race/circuit.h"
#include "race/clock_format.h"
#include "race/dust_specks.h"
#include "race/race_splits.h"
#include "race/race_state.h"
#include "race/start_count.h"
#include "state/game_state.h"
#include "state/message_log.h"

std::vector<Checkpoint> checkpoints;

namespace
{
void FinishRace()
{
    int score = ComputeScore();
    if (game.bestScore < score)
    {
        game.bestScore = score;
    }
    // The time as the clock shows it at the finish, so the title's best reads the same.
    const int32_t time = RaceClockHundredths(game.raceFrames);
    if (time > 0 && (game.bestTime == 0 || time < game.bestTime))
    {
        game.bestTime = time;
    }
    // Every frame of the change back to the title screen arrives here again; the change that
    // is already running is left alone.
    if (game.transitionActive)
    {
        return;
    }
    NoteRaceFinished();
    game.transitionTarget = ScreenState::Title;
    game.transitionTimeLeft = endOfRaceSeconds;
    game.transitionActive = true;
}
} // namespace

int NextCheckpoint()
{
    const auto next =
        std::find_if(checkpoints.begin(), checkpoints.end(), [](const Checkpoint &c) { return !c.hit; });
    return race.circuit.ordered && next != checkpoints.end() ? static_cast<int>(next - checkpoints.begin())
                                                             : -1;
}

void ResetCheckpoints()
{
    checkpoints.clear();
    for (const CircuitCheckpoint &checkpoint : race.circuit.checkpoints)
    {
        checkpoints.push_back({checkpoint.position.x, checkpoint.position.y, false});
    }
}

void StartRace()
{
    game.lap = 1;
    ResetCheckpoints();
    StartRaceTimes();
}

void ResetRaceToStart()
{
    game.heading = race.circuit.startHeading;
    game.truckPos = race.circuit.start;
    game.speed = 0.0f;
    game.raceFrames = 0;
    game.clearOfWalls = true;
    ClearDustSpecks();
    ArmStartCount();
    StartRace();
}

void UpdateRace()
{
    // The truck standing at the start is no lap before GO, even where the start lies on a
    // checkpoint and the finish.
    if (game.screen != ScreenState::Race || StartCountHolds())
    {
        return;
    }

    const LapStep step =
        StepLaps(checkpoints, race.circuit.ordered, race.circuit.finish, game.truckPos, game.lap);
    for (size_t i = 0; i < checkpoints.size() && i < maxLapCheckpoints; i++)
    {
        if ((step.hits >> i) & 1u)
        {
            // A lap finished in the same look has started them all again.
            if (checkpoints[i].hit)
            {
                checkpoints[i].hitAt = RaceClockSeconds();
            }
            PushMessage("checkpoint hit");
            NoteCheckpointHit({checkpoints[i].x, checkpoints[i].y});
        }
    }
    if (step.finished)
    {
        FinishRace();
    }
    else if (step.lapEnded)
    {
        PushMessage("lap finished");
        NoteLapFinished();
    }
}

int ComputeScore()
{
    double seconds = static_cast<double>(RaceClockWholeSeconds());
    if (seconds < 1.0)
    {
        seconds = 1.0;
    }
    // 50000 - 100 s leaves the int range only after some 248 days on the clock; such a score
    // stays at the lowest int instead of wrapping round to a high one.
    int64_t score = (500 - static_cast<int64_t>(seconds)) * 100;
    return static_cast<int>(std::max<int64_t>(score, std::numeric_limits<int32_t>::min()));
}
