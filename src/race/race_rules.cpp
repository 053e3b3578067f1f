#include "race/race_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "race/circuit.h"
#include "race/clock_format.h"
#include "race/dust_specks.h"
#include "race/race_points.h"
#include "race/race_splits.h"
#include "race/race_state.h"
#include "race/start_count.h"
#include "state/game_state.h"
#include "state/message_log.h"

std::vector<Checkpoint> checkpoints;

namespace
{
constexpr int32_t lastLap = 3;
constexpr float endOfRaceSeconds = 2.5f;

bool IsReached(float x, float y)
{
    float dx = x - game.truckPos.x;
    float dy = y - game.truckPos.y;
    float squared = dx * dx + dy * dy;
    float distance = static_cast<float>(std::sqrt(static_cast<double>(squared)));
    return distance < reachRadius;
}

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

    for (Checkpoint &checkpoint : checkpoints)
    {
        if (!checkpoint.hit && IsReached(checkpoint.x, checkpoint.y))
        {
            checkpoint.hit = true;
            checkpoint.hitAt = RaceClockSeconds();
            PushMessage("checkpoint hit");
            NoteCheckpointHit({checkpoint.x, checkpoint.y});
        }
        else if (race.circuit.ordered && !checkpoint.hit)
        {
            // Out of turn the later ones are not hit; the next one reached lets the one after
            // it count in the same frame, where their circles overlap.
            break;
        }
    }

    bool allHit =
        std::all_of(checkpoints.begin(), checkpoints.end(), [](const Checkpoint &c) { return c.hit; });
    if (!allHit || !IsReached(race.circuit.finish.x, race.circuit.finish.y))
    {
        return;
    }

    if (game.lap == lastLap)
    {
        FinishRace();
        return;
    }
    game.lap = game.lap + 1;
    ResetCheckpoints();
    PushMessage("lap finished");
    NoteLapFinished();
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
