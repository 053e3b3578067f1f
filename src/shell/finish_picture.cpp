#include "shell/finish_picture.h"

#include "race/clock_format.h"
#include "race/medal_picture.h"
#include "race/number_text.h"
#include "race/race_hud.h"
#include "race/race_recorder.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "raylib.h"
#include "shell/title_colors.h"
#include "sprites/bitmap_text.h"
#include "sprites/bitmap_time.h"
#include "state/board_state.h"
#include "state/game_state.h"

namespace
{
constexpr float glyphSize = 8.0f;
constexpr float large = 2.0f;
// The race dimmed, and darker still in a band behind the texts, so the clock and the times under
// it, which the race still draws, hardly show through between the large glyphs.
constexpr Color dimColor = {0, 0, 0, 120};
constexpr Color bandColor = {0, 0, 0, 150};
constexpr int bandY = 72;
constexpr int bandHeight = 116;
constexpr Color labelColor = {200, 200, 200, 255};
constexpr Color valueColor = {255, 255, 255, 255};
constexpr Color noMedalColor = {150, 150, 150, 255};
// The rows, in the band below the race clock (y 60 to 70): a label in the font's own size over
// each large time.
constexpr float timeLabelY = 76.0f;
constexpr float timeY = 86.0f;
constexpr float lapLabelY = 108.0f;
constexpr float lapY = 118.0f;
constexpr float medalY = 142.0f;
constexpr float newBestY = 166.0f;
constexpr int medalGap = 6;
// With a board's line the band reaches below it.
constexpr int boardY = 190;
constexpr int boardFontSize = 10;
constexpr int bandHeightWithBoard = 134;
// A board nearby answers within the frames of the finish; past this, the answer is late.
constexpr float sendingSeconds = 1.0f;

float TextWidth(const std::string &text, float scale)
{
    return static_cast<float>(text.size()) * glyphSize * scale;
}

float CentredX(float width)
{
    return static_cast<float>(CentredTextX(static_cast<int>(width)));
}

void DrawCentredText(const std::string &text, float y, float scale, Color color)
{
    DrawBitmapText(text, {CentredX(TextWidth(text, scale)), y, 0.0f, 0.0f}, scale, color);
}

void DrawCentredTime(const std::string &text, float y)
{
    DrawBitmapTime(text, {CentredX(TextWidth(text, large)), y}, large, valueColor);
}

// The medal's picture left of its name, the two centred together.
void DrawMedalRow(const FinishLines &lines)
{
    if (lines.medal == Medal::None)
    {
        DrawCentredText(lines.medalName, medalY, large, noMedalColor);
        return;
    }
    const int pictureWidth = medalPictureWidth * static_cast<int>(large);
    const float width = static_cast<float>(pictureWidth + medalGap) + TextWidth(lines.medalName, large);
    const float left = CentredX(width);
    DrawMedalPicture(lines.medal, static_cast<int>(left), static_cast<int>(medalY), static_cast<int>(large));
    DrawBitmapText(lines.medalName, {left + static_cast<float>(pictureWidth + medalGap), medalY, 0.0f, 0.0f},
                   large, MedalColor(lines.medal));
}
} // namespace

FinishLines CurrentFinishLines()
{
    FinishLines lines;
    const LastRace &last = race.last;
    // The record of the race just driven, three laps of it, is the last race's.
    const bool whole = last.finished && last.circuitId == race.circuit.id &&
                       race.record.lapEnds.size() == last.laps.size() &&
                       race.record.lapEnds.back() == last.time;
    if (!whole)
    {
        lines.time = FormatRaceTime(RaceClockHundredths(game.raceFrames));
        return lines;
    }
    lines.time = FormatRaceTime(last.time);
    lines.bestLap = FormatRaceTime(last.laps[static_cast<size_t>(last.bestLap)]);
    lines.newBest = last.newBest;
    if (race.circuit.medals)
    {
        lines.medal = last.medal;
        lines.medalName = last.medal == Medal::None ? "NO MEDAL" : MedalName(last.medal);
    }
    if (board.active && board.lastRaceSent)
    {
        // An answer of another time is of an earlier race.
        if (board.lastRaceAnswered && board.lastRaceTime == last.time)
        {
            lines.board =
                "BOARD #" + IntToText(board.lastRaceRank) + " OF " + IntToText(board.lastRaceRanked);
        }
        else
        {
            const bool late =
                game.transitionActive && endOfRaceSeconds - game.transitionTimeLeft >= sendingSeconds;
            lines.board = late ? "WAITING FOR THE BOARD" : "SENDING...";
        }
    }
    return lines;
}

void DrawFinishPicture()
{
    if (!game.transitionActive || game.transitionTarget != ScreenState::Title)
    {
        return;
    }
    const FinishLines lines = CurrentFinishLines();
    DrawRectangle(0, 0, GameState::virtualWidth, GameState::virtualHeight, dimColor);
    DrawRectangle(0, bandY, GameState::virtualWidth, lines.board.empty() ? bandHeight : bandHeightWithBoard,
                  bandColor);
    DrawCentredText("RACE TIME", timeLabelY, 1.0f, labelColor);
    DrawCentredTime(lines.time, timeY);
    if (!lines.bestLap.empty())
    {
        DrawCentredText("BEST LAP", lapLabelY, 1.0f, labelColor);
        DrawCentredTime(lines.bestLap, lapY);
    }
    if (!lines.medalName.empty())
    {
        DrawMedalRow(lines);
    }
    if (lines.newBest)
    {
        DrawCentredText("NEW BEST", newBestY, large, titleOrange);
    }
    if (!lines.board.empty())
    {
        const int width = MeasureText(lines.board.c_str(), boardFontSize);
        DrawText(lines.board.c_str(), CentredTextX(width), boardY, boardFontSize,
                 board.lastRaceAnswered ? valueColor : labelColor);
    }
}
