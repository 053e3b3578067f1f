#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "race/medals.h"

// The last finished race on the title screen, left of the leaderboard, for as long as the circuit
// it was raced on stays chosen: its time with the medal it earned, its three lap times with the
// fastest marked, "NEW BEST" when it beat the circuit's best and "NEW MEDAL" when its medal is
// better than the one the circuit's best held before. With a board of times, once the board has
// ranked it, under them its rank there, "BOARD #3 OF 12", in raylib's font.

// What the panel shows, in numbers: the title's pictures are drawn anew when it changes, and
// comparing it costs no text each frame.
struct LastRacePanel
{
    bool shown = false;
    int32_t time = 0;                 // hundredths of a second
    std::array<int32_t, 3> laps = {}; // hundredths of a second
    int bestLap = 0;                  // index into laps
    bool newBest = false;
    Medal medal = Medal::None;
    bool newMedal = false;
    int32_t boardRank = 0; // 0 until the board has ranked the race
    int32_t boardRanked = 0;

    bool operator==(const LastRacePanel &) const = default;
};

// The panel's lines as they are drawn, top to bottom.
struct LastRaceLines
{
    std::string heading;             // "LAST RACE"
    std::string time;                // "01:04.33"
    std::array<std::string, 3> laps; // "1 00:21.05", the fastest with "<" after it
    std::string newBest;             // "NEW BEST", or empty
    std::string newMedal;            // "NEW MEDAL", or empty
    std::string board;               // "BOARD #3 OF 12", or empty
};

// The last race as the title shows it at this moment: hidden before any finished race, and once
// another circuit has been chosen.
LastRacePanel CurrentLastRacePanel();

LastRaceLines LastRaceText(const LastRacePanel &panel);

// Draws the panel; nothing while it is not shown.
void DrawLastRacePanel(const LastRacePanel &panel);

// The player chose another circuit: its last race is no longer shown, even if that circuit is
// chosen again.
void ForgetLastRace();
