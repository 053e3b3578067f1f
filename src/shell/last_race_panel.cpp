#include "shell/last_race_panel.h"

#include "race/clock_format.h"
#include "race/medal_picture.h"
#include "race/number_text.h"
#include "race/race_splits.h"
#include "race/race_state.h"
#include "raylib.h"
#include "shell/circuit_list.h"
#include "shell/title_colors.h"
#include "sprites/bitmap_time.h"
#include "state/board_state.h"

namespace
{
// Below Quit, which ends at y 85, and left of the leaderboard's ranks at x 95; the longest line,
// a lap with its mark, is eleven cells.
constexpr int bandX = 0;
constexpr int bandY = 89;
constexpr int bandWidth = 94;
// Down to NEW MEDAL, NEW BEST, or the last lap when there is neither.
constexpr int bandHeightWithNewMedal = 82;
constexpr int bandHeight = 72;
constexpr int bandHeightWithoutNewBest = 58;
constexpr float textX = 4.0f;
constexpr float headingY = 92.0f;
constexpr float timeY = 104.0f;
constexpr float firstLapY = 116.0f;
constexpr float lapStep = 10.0f;
constexpr float newBestY = 150.0f;
constexpr float newMedalY = 160.0f;
// The board's line takes the row after the last one drawn, and the band grows by it: with NEW MEDAL
// down to y 179, where the circuit's line with a board begins.
constexpr int boardFontSize = 8;
constexpr int boardRowHeight = 8;
// Right of the time's eight cells.
constexpr int medalX = 72;
constexpr Color textColor = {255, 255, 255, 255};

void DrawLine(const std::string &text, float y, Color color)
{
    DrawBitmapTime(text, {textX, y}, 1.0f, color);
}
} // namespace

LastRacePanel CurrentLastRacePanel()
{
    LastRacePanel panel;
    const std::string &chosenId = circuitList.entries[circuitList.chosen].circuit.id;
    if (!race.last.finished || race.last.circuitId != chosenId)
    {
        return panel;
    }
    panel.shown = true;
    panel.time = race.last.time;
    panel.laps = race.last.laps;
    panel.bestLap = race.last.bestLap;
    panel.newBest = race.last.newBest;
    panel.medal = race.last.medal;
    panel.newMedal = race.last.newMedal;
    // An answer of another time is of an earlier race.
    if (board.active && board.lastRaceAnswered && board.lastRaceTime == race.last.time)
    {
        panel.boardRank = board.lastRaceRank;
        panel.boardRanked = board.lastRaceRanked;
    }
    return panel;
}

LastRaceLines LastRaceText(const LastRacePanel &panel)
{
    LastRaceLines lines;
    lines.heading = "LAST RACE";
    lines.time = FormatRaceTime(panel.time);
    for (size_t i = 0; i < lines.laps.size(); i++)
    {
        lines.laps[i] = std::to_string(i + 1) + " " + FormatRaceTime(panel.laps[i]);
        if (static_cast<int>(i) == panel.bestLap)
        {
            lines.laps[i] += "<";
        }
    }
    lines.newBest = panel.newBest ? "NEW BEST" : "";
    lines.newMedal = panel.newMedal ? "NEW MEDAL" : "";
    if (panel.boardRank > 0)
    {
        lines.board = "BOARD #" + IntToText(panel.boardRank) + " OF " + IntToText(panel.boardRanked);
    }
    return lines;
}

void DrawLastRacePanel(const LastRacePanel &panel)
{
    if (!panel.shown)
    {
        return;
    }
    const LastRaceLines lines = LastRaceText(panel);
    const int height = panel.newMedal  ? bandHeightWithNewMedal
                       : panel.newBest ? bandHeight
                                       : bandHeightWithoutNewBest;
    const bool withBoard = !lines.board.empty();
    DrawRectangle(bandX, bandY, bandWidth, height + (withBoard ? boardRowHeight : 0), titleBandColor);
    DrawLine(lines.heading, headingY, textColor);
    DrawLine(lines.time, timeY, textColor);
    DrawMedalPicture(panel.medal, medalX, static_cast<int>(timeY), 1);
    for (size_t i = 0; i < lines.laps.size(); i++)
    {
        const Color color = static_cast<int>(i) == panel.bestLap ? titleGreen : textColor;
        DrawLine(lines.laps[i], firstLapY + lapStep * static_cast<float>(i), color);
    }
    DrawLine(lines.newBest, newBestY, titleOrange);
    DrawLine(lines.newMedal, newMedalY, MedalColor(panel.medal));
    if (withBoard)
    {
        // A long rank leaves the word BOARD out, so the line stays left of the leaderboard.
        const size_t rank = lines.board.find('#');
        const bool fits =
            MeasureText(lines.board.c_str(), boardFontSize) <= bandWidth - 2 * static_cast<int>(textX);
        const std::string text = fits ? lines.board : lines.board.substr(rank);
        DrawText(text.c_str(), static_cast<int>(textX), bandY + height - 1, boardFontSize, textColor);
    }
}

void ForgetLastRace()
{
    race.last.finished = false;
}
