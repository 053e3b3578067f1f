/*
 * Draws what a race shows over its picture: lap, clock, notices, checkpoint count and arrow, and
 * for a pause the dimming layer with two lines of text. The functions here read game and
 * checkpoints afresh at each call and keep nothing between frames. Centred texts get their left
 * edge from CentredTextX, while the checkpoint count is laid out from its right edge in cells of
 * glyphCell.
 */
#include "race/race_hud.h"
#include "race/race_hud_testing.h"

#include <algorithm>

#include "race/checkpoint_marks.h"
#include "race/clock_format.h"
#include "race/ghost_label.h"
#include "race/number_text.h"
#include "race/race_rules.h"
#include "race/race_splits.h"
#include "race/start_medal_line.h"
#include "raylib.h"
#include "rlgl.h"
#include "sprites/bitmap_text.h"
#include "state/game_state.h"

const char *const pausedText = "PAUSED";
const char *const pauseKeysText = "R: restart    Q: title screen";

namespace
{
// The font has no slash: its cell between the two numbers gets one drawn in the font's way, a
// body two pixels wide with its shadow down and to the right.
const char *const slashRows[] = {
    ".....##", ".....##", "....##.", "...##..", "..##...", ".##....", ".##....",
};

void DrawSlash(int x, int y, Color tint)
{
    // The shadow goes first, so that the body drawn in the second pass covers it where the two
    // overlap.
    for (int pass = 0; pass < 2; pass++)
    {
        for (int row = 0; row < 7; row++)
        {
            for (int column = 0; column < 7; column++)
            {
                if (slashRows[row][column] == '#')
                {
                    DrawRectangle(x + column + 1 - pass, y + row + 1 - pass, 1, 1, pass == 0 ? BLACK : tint);
                }
            }
        }
    }
}

void DrawCheckpointCount()
{
    if (checkpoints.empty())
    {
        return;
    }
    const auto hit =
        std::count_if(checkpoints.begin(), checkpoints.end(), [](const Checkpoint &c) { return c.hit; });
    const std::string hits = IntToText(hit);
    const std::string text = "CP " + hits + " " + IntToText(static_cast<int64_t>(checkpoints.size()));
    // "CP 2 4" has 6 characters, so it starts at 236 - 48 = 188.
    const int x = checkpointCountRight - glyphCell * static_cast<int>(text.size());
    DrawBitmapText(text, {static_cast<float>(x), static_cast<float>(checkpointCountY), 0.0f, 0.0f}, 1.0f,
                   WHITE);
    // The slash fills the blank after the hits, 3 being the length of "CP ": with one digit that
    // is cell 4, at x 188 + 32 = 220.
    DrawSlash(x + glyphCell * static_cast<int>(3 + hits.size()), checkpointCountY, WHITE);
}
} // namespace

std::string FormatRaceClock(int32_t raceFrames)
{
    return FormatRaceTime(RaceClockHundredths(raceFrames));
}

int CentredTextX(int textWidth)
{
    return game.virtualWidth / 2 - textWidth / 2;
}

void DrawRaceHud()
{
    // The lap total is fixed text here, not read from the race rules.
    DrawText((IntToText(game.lap) + "/3").c_str(), 100, 20, 24, WHITE);
    const std::string clock = FormatRaceClock(game.raceFrames);
    DrawText(clock.c_str(), CentredTextX(MeasureText(clock.c_str(), 8)), game.virtualHeight / 4, 8, WHITE);
    DrawRaceNotices();
    DrawStartMedalLine();
    DrawCheckpointCount();
    DrawGhostLabel();
    DrawNextCheckpointArrow();
}

void DrawPauseSign()
{
    // Blended over the race, but the virtual screen stays opaque under it, as under the ghost: the
    // stretch over the display blends too.
    rlSetBlendFactorsSeparate(RL_SRC_ALPHA, RL_ONE_MINUS_SRC_ALPHA, RL_ONE, RL_ONE_MINUS_SRC_ALPHA,
                              RL_FUNC_ADD, RL_FUNC_ADD);
    // The custom mode takes up the factors set just before it, so they must be set first.
    BeginBlendMode(BLEND_CUSTOM_SEPARATE);
    DrawRectangle(0, 0, game.virtualWidth, game.virtualHeight, pauseShade);
    EndBlendMode();
    DrawText(pausedText, CentredTextX(MeasureText(pausedText, pausedFontSize)), pausedY, pausedFontSize,
             WHITE);
    DrawText(pauseKeysText, CentredTextX(MeasureText(pauseKeysText, pauseKeysFontSize)), pauseKeysY,
             pauseKeysFontSize, WHITE);
}
