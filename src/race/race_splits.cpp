#include "race/race_splits.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "race/circuit.h"
#include "race/clock_format.h"
#include "race/ghost_race.h"
#include "race/number_text.h"
#include "race/race_hud.h"
#include "race/race_points.h"
#include "race/race_recorder.h"
#include "state/game_state.h"
#include "state/message_log.h"

RaceNotices raceNotices;
LastRace lastRace;

namespace
{
const Color aheadColor = GREEN;
const Color behindColor = RED;
// Under the race clock (y 60, font size 8): the split first, then the lap.
constexpr int splitY = 70;
constexpr int lapY = 80;
constexpr int noticeFontSize = 8;

void Show(TimeNotice &notice, const std::string &text, Color color)
{
    notice = {text, color, game.raceClock, true};
}

// The clock at this hit, and how it stands against the ghost's clock at its hit of the same number.
void NoteHit()
{
    const int32_t now = RaceClockHundredths(game.raceClock);
    raceRecord.hits.push_back(now);
    const size_t index = raceRecord.hits.size() - 1;
    if (!ghostRace.loaded || index >= ghostRace.ghost.hits.size())
    {
        return;
    }
    const int32_t difference = now - ghostRace.ghost.hits[index];
    if (difference < 0)
    {
        Show(raceNotices.split, HundredthsToText(difference), aheadColor);
    }
    else if (difference > 0)
    {
        Show(raceNotices.split, "+" + HundredthsToText(difference), behindColor);
    }
    else
    {
        Show(raceNotices.split, HundredthsToText(0), WHITE);
    }
}

void NoteLap()
{
    const int32_t now = RaceClockHundredths(game.raceClock);
    const int32_t lapStart = raceRecord.lapEnds.empty() ? 0 : raceRecord.lapEnds.back();
    raceRecord.lapEnds.push_back(now);
    Show(raceNotices.lap, "LAP " + HundredthsToText(now - lapStart), WHITE);
}

void DrawNotice(const TimeNotice &notice, int y)
{
    if (!NoticeShows(notice))
    {
        return;
    }
    const int width = MeasureText(notice.text.c_str(), noticeFontSize);
    DrawText(notice.text.c_str(), CentredTextX(width), y, noticeFontSize, notice.color);
}

// The finished race as a ghost: every frame and hit, and the three laps from the lap ends.
Ghost RaceAsGhost()
{
    Ghost race;
    race.circuitId = raceCircuit.id;
    race.time = raceRecord.lapEnds.back();
    for (size_t i = 0; i < race.laps.size(); i++)
    {
        race.laps[i] = raceRecord.lapEnds[i] - (i == 0 ? 0 : raceRecord.lapEnds[i - 1]);
    }
    race.hits = raceRecord.hits;
    race.frames = raceRecord.frames;
    return race;
}
} // namespace

void StartRaceTimes()
{
    raceNotices = RaceNotices{};
    ClearRaceRecord();
    raceRecord.bestTimeBefore = game.bestTime;
    LoadCircuitGhost();
}

void NoteCheckpointHit(Vector2 checkpoint)
{
    const float dx = checkpoint.x - raceCircuit.finish.x;
    const float dy = checkpoint.y - raceCircuit.finish.y;
    if (std::sqrt(dx * dx + dy * dy) < reachRadius)
    {
        return;
    }
    NoteHit();
}

void NoteLapFinished()
{
    NoteHit();
    NoteLap();
}

void NoteRaceFinished()
{
    NoteLapFinished();
    // A race is three laps; a record with fewer began part-way (a test that set the lap) and is
    // no whole race to keep.
    if (raceRecord.lapEnds.size() != lastRace.laps.size())
    {
        return;
    }
    Ghost race = RaceAsGhost();
    lastRace.finished = true;
    lastRace.circuitId = race.circuitId;
    lastRace.time = race.time;
    lastRace.laps = race.laps;
    lastRace.bestLap =
        static_cast<int>(std::min_element(race.laps.begin(), race.laps.end()) - race.laps.begin());
    lastRace.newBest = raceRecord.bestTimeBefore == 0 || race.time < raceRecord.bestTimeBefore;
    if (raceRecord.overlong)
    {
        PushMessage("ghost not kept: the race was longer than one hour");
        return;
    }
    ghostRace.finishedRace = std::move(race);
}

bool NoticeShows(const TimeNotice &notice)
{
    return notice.active && game.raceClock - notice.shownAt < noticeSeconds;
}

void DrawRaceNotices()
{
    DrawNotice(raceNotices.split, splitY);
    DrawNotice(raceNotices.lap, lapY);
}
