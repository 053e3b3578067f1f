#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "race/medals.h"
#include "raylib.h"

// The times a race shows while it is driven: under the race clock, for a few seconds, the
// difference to the ghost at each hit and the time of each finished lap.
struct TimeNotice
{
    std::string text;
    Color color = WHITE;
    // The race clock when it came; it shows for noticeSeconds of race time from then.
    float shownAt = 0.0f;
    bool active = false;
};

struct RaceNotices
{
    // "-1.25" in green when ahead of the ghost, "+0.40" in red when behind.
    TimeNotice split;
    // "LAP 21.05".
    TimeNotice lap;
};

constexpr float noticeSeconds = 3.0f;

// The last race finished, for a screen after it to show: its time, its three lap times, which
// lap was the fastest, whether it beat the circuit's best, and the medal it earned.
struct LastRace
{
    bool finished = false;
    std::string circuitId;
    int32_t time = 0;                 // hundredths of a second
    std::array<int32_t, 3> laps = {}; // hundredths of a second
    int bestLap = 0;                  // index into laps
    // Faster than the circuit's best time when the race began, or the circuit had none; the
    // ghost raced (a friend's, say) may be faster or slower than that.
    bool newBest = false;
    Medal medal = Medal::None;
    // Better than the medal the circuit's best time held when the race began.
    bool newMedal = false;
};

// Race set-up: no notices, an empty record and the circuit's ghost read afresh.
void StartRaceTimes();
// A checkpoint was reached. One that lies on the finish is counted with the finish instead,
// since the truck reaches it again at each lap's start.
void NoteCheckpointHit(Vector2 checkpoint);
// The first or second lap was finished.
void NoteLapFinished();
// The third lap was finished: the last lap and hit, the last race's record, and the race left to
// be kept as the circuit's ghost once the frame is on screen (KeepFinishedRace), unless it is
// longer than a ghost may be.
void NoteRaceFinished();

// Whether the notice is on screen: for noticeSeconds of race time from when it came.
bool NoticeShows(const TimeNotice &notice);
// The notices under the race clock, on the virtual screen.
void DrawRaceNotices();
