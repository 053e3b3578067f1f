#include "race/race_splits.h"

#include <algorithm>
#include <utility>

#include "race/circuit.h"
#include "race/clock_format.h"
#include "race/ghost_race.h"
#include "race/lap_rules.h"
#include "race/number_text.h"
#include "race/race_hud.h"
#include "race/race_recorder.h"
#include "race/race_state.h"
#include "state/game_state.h"
#include "state/message_log.h"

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
    notice = {text, color, RaceClockSeconds(), true};
}

// The clock at this hit, and how it stands against the ghost's clock at its hit of the same number.
void NoteHit()
{
    const int32_t now = RaceClockHundredths(game.raceFrames);
    race.record.hits.push_back(now);
    const size_t index = race.record.hits.size() - 1;
    if (!race.ghost.loaded || index >= race.ghost.ghost.hits.size())
    {
        return;
    }
    const int32_t difference = now - race.ghost.ghost.hits[index];
    if (difference < 0)
    {
        Show(race.notices.split, HundredthsToText(difference), aheadColor);
    }
    else if (difference > 0)
    {
        Show(race.notices.split, "+" + HundredthsToText(difference), behindColor);
    }
    else
    {
        Show(race.notices.split, HundredthsToText(0), WHITE);
    }
}

void NoteLap()
{
    const int32_t now = RaceClockHundredths(game.raceFrames);
    const int32_t lapStart = race.record.lapEnds.empty() ? 0 : race.record.lapEnds.back();
    race.record.lapEnds.push_back(now);
    Show(race.notices.lap, "LAP " + HundredthsToText(now - lapStart), WHITE);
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
    Ghost finished;
    finished.circuitId = race.circuit.id;
    finished.time = race.record.lapEnds.back();
    for (size_t i = 0; i < finished.laps.size(); i++)
    {
        finished.laps[i] = race.record.lapEnds[i] - (i == 0 ? 0 : race.record.lapEnds[i - 1]);
    }
    finished.hits = race.record.hits;
    finished.frames = race.record.frames;
    finished.startFrameCounter = race.record.startFrameCounter;
    finished.boostAtStart = race.record.boostAtStart;
    // A record whose frames were set up without their inputs (a test's) keeps none.
    if (race.record.inputs.size() == race.record.frames.size())
    {
        finished.inputs = race.record.inputs;
    }
    return finished;
}
} // namespace

void StartRaceTimes()
{
    race.notices = RaceNotices{};
    ClearRaceRecord();
    race.record.bestTimeBefore = game.bestTime;
    LoadCircuitGhost();
}

void NoteCheckpointHit(Vector2 checkpoint)
{
    if (OnTheFinish(checkpoint, race.circuit.finish))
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
    if (race.record.lapEnds.size() != race.last.laps.size())
    {
        return;
    }
    Ghost finished = RaceAsGhost();
    race.last.finished = true;
    race.last.circuitId = finished.circuitId;
    race.last.time = finished.time;
    race.last.laps = finished.laps;
    race.last.bestLap = static_cast<int>(std::min_element(finished.laps.begin(), finished.laps.end()) -
                                         finished.laps.begin());
    race.last.newBest = race.record.bestTimeBefore == 0 || finished.time < race.record.bestTimeBefore;
    race.last.medal = Medal::None;
    race.last.newMedal = false;
    if (race.circuit.medals)
    {
        race.last.medal = MedalEarned(*race.circuit.medals, finished.time);
        race.last.newMedal = race.last.medal > MedalEarned(*race.circuit.medals, race.record.bestTimeBefore);
    }
    if (race.record.overlong)
    {
        PushMessage("ghost not kept: the race was longer than one hour");
        return;
    }
    race.ghost.finishedRace = std::move(finished);
}

bool NoticeShows(const TimeNotice &notice)
{
    return notice.active && RaceClockSeconds() - notice.shownAt < noticeSeconds;
}

void DrawRaceNotices()
{
    DrawNotice(race.notices.split, splitY);
    DrawNotice(race.notices.lap, lapY);
}
