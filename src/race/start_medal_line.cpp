/*
 * Builds and draws a medal's name, time and picture for the opening of a race. StartMedalText
 * decides whether there is a line; drawing also waits until no split notice holds the row.
 */
#include "race/start_medal_line.h"

#include "race/clock_format.h"
#include "race/medal_picture.h"
#include "race/medals.h"
#include "race/race_hud.h"
#include "race/race_splits.h"
#include "race/race_state.h"
#include "raylib.h"
#include "state/game_state.h"

namespace
{
// Under the race clock (y 60), in the row of the split to the ghost, which it gives way to.
constexpr int lineY = 70;
constexpr int fontSize = 8;
constexpr int medalGap = 3;

// Call this only on a circuit with medals: StartMedalText tests for them first, and
// DrawStartMedalLine gets here only with a text that is not empty.
Medal MedalShown()
{
    const Medal next = NextMedal(MedalEarned(*race.circuit.medals, game.bestTime));
    return next == Medal::None ? Medal::Author : next;
}
} // namespace

std::string StartMedalText()
{
    if (!race.circuit.medals || !(RaceClockSeconds() < startMedalSeconds))
    {
        return "";
    }
    const Medal medal = MedalShown();
    return MedalName(medal) + " " + FormatRaceTime(MedalTime(*race.circuit.medals, medal));
}

void DrawStartMedalLine()
{
    const std::string text = StartMedalText();
    if (text.empty() || NoticeShows(race.notices.split))
    {
        return;
    }
    const int textWidth = MeasureText(text.c_str(), fontSize);
    // Picture, gap and text are centred as one width, so left is the picture's edge.
    const int left = CentredTextX(medalPictureWidth + medalGap + textWidth);
    DrawMedalPicture(MedalShown(), left, lineY - 1, 1);
    DrawText(text.c_str(), left + medalPictureWidth + medalGap, lineY, fontSize, WHITE);
}
