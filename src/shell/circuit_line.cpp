#include "shell/circuit_line.h"

#include <algorithm>
#include <cstdint>

#include "race/clock_format.h"
#include "race/medal_picture.h"
#include "race/number_text.h"
#include "race/race_hud.h"
#include "shell/circuit_list.h"
#include "shell/title_colors.h"
#include "sprites/bitmap_text.h"
#include "state/board_state.h"
#include "state/game_state.h"

namespace
{
// Below the leaderboard, whose last row ends at y 178.
struct LineRows
{
    int bandY;
    int bandHeight;
    float nameY;
    int bestY;
    int medalY;
    int boardY;
};
constexpr LineRows plainRows = {181, 37, 184.0f, 196, 206, 0};
// With a board, its row under the medal's, each row a little closer, down to the keys' band at
// y 221.
constexpr LineRows boardRows = {179, 39, 181.0f, 191, 200, 209};
// Between the best time and the picture of the medal it holds.
constexpr int medalGap = 3;
constexpr int clockFontSize = 8;
constexpr float glyphSize = 8.0f;
// The arrows answer a little beyond their cells, which are small for a pointer.
constexpr float arrowMargin = 2.0f;
constexpr Color textColor = {255, 255, 255, 255};
constexpr Color refusedColor = {150, 150, 150, 255};

const LineRows &RowsOf(const CircuitLine &line)
{
    return line.board ? boardRows : plainRows;
}

std::string NameText(const CircuitLine &line)
{
    return "< " + line.name + " >";
}

// Eight pixels per character: "< Oval >" has 8, so 64 pixels are centred.
float NameLeft(const CircuitLine &line)
{
    return static_cast<float>(CentredTextX(static_cast<int>(NameText(line).size() * glyphSize)));
}

Rectangle ArrowArea(const CircuitLine &line, float x)
{
    return {x - arrowMargin, RowsOf(line).nameY - arrowMargin, glyphSize + 2.0f * arrowMargin,
            glyphSize + 2.0f * arrowMargin};
}

// Returns the right edge of the text.
int DrawCentred(const std::string &text, int y, Color color)
{
    const int width = MeasureText(text.c_str(), clockFontSize);
    const int x = CentredTextX(width);
    DrawText(text.c_str(), x, y, clockFontSize, color);
    return x + width;
}

void DrawName(const CircuitLine &line)
{
    const Rectangle at = {NameLeft(line), RowsOf(line).nameY, 0.0f, 0.0f};
    if (line.refusal.empty())
    {
        DrawBitmapText(NameText(line), at, 1.0f, textColor);
        return;
    }
    // The arrows still step on; only the name is greyed.
    const std::string blank(line.name.size(), ' ');
    DrawBitmapText("< " + blank + " >", at, 1.0f, textColor);
    DrawBitmapText("  " + line.name, at, 1.0f, refusedColor);
}

// In the rows of the times, each line centred in the pixel font's cells.
void DrawRefusal(const CircuitLine &line)
{
    const std::string &refusal = line.refusal;
    int y = RowsOf(line).bestY;
    size_t start = 0;
    while (start <= refusal.size())
    {
        const size_t end = std::min(refusal.find('\n', start), refusal.size());
        const std::string text = refusal.substr(start, end - start);
        const float x = static_cast<float>(CentredTextX(static_cast<int>(text.size() * glyphSize)));
        DrawBitmapText(text, {x, static_cast<float>(y), 0.0f, 0.0f}, 1.0f, refusedColor);
        y = RowsOf(line).medalY;
        start = end + 1;
    }
}

// The record and the rank side by side, the two centred together.
void DrawBoardRow(const CircuitLine &line)
{
    const std::string gap = line.boardRank.empty() ? "" : "  ";
    const int recordWidth = MeasureText((line.boardRecord + gap).c_str(), clockFontSize);
    const int width = recordWidth + MeasureText(line.boardRank.c_str(), clockFontSize);
    const int x = CentredTextX(width);
    DrawText(line.boardRecord.c_str(), x, boardRows.boardY, clockFontSize, textColor);
    DrawText(line.boardRank.c_str(), x + recordWidth, boardRows.boardY, clockFontSize, titleOrange);
}

void SetBoardRow(CircuitLine &line)
{
    const BoardStanding &standing = board.chosen;
    if (!standing.answered)
    {
        return;
    }
    if (standing.record.rank == 0 || standing.ranked <= 0)
    {
        line.boardRecord = "NO RACES YET";
        return;
    }
    line.boardRecord = "RECORD " + FormatRaceTime(standing.record.time) + " " + standing.record.name;
    const std::string of = " OF " + IntToText(standing.ranked);
    line.boardRank = standing.player.rank > 0 ? "#" + IntToText(standing.player.rank) + of : "UNRANKED" + of;
}
} // namespace

CircuitLine CurrentCircuitLine()
{
    CircuitLine line;
    if (!CircuitChoiceShown())
    {
        return line;
    }
    const ListedCircuit &chosen = circuitList.entries[circuitList.chosen];
    const Circuit &circuit = chosen.circuit;
    line.shown = true;
    line.name = circuit.title;
    line.board = board.active;
    if (!chosen.refusal.empty())
    {
        line.refusal = chosen.refusal;
        return line;
    }
    line.best = "BEST " + (game.bestTime > 0 ? FormatRaceTime(game.bestTime) : std::string("--:--.--"));
    if (circuit.medals)
    {
        line.held = MedalEarned(*circuit.medals, game.bestTime);
        line.allHeld = NextMedal(line.held) == Medal::None;
        line.medalShown = line.allHeld ? Medal::Author : NextMedal(line.held);
        const std::string time = FormatRaceTime(MedalTime(*circuit.medals, line.medalShown));
        line.medal = line.allHeld ? MedalName(Medal::Author) + " " + time
                                  : "NEXT " + MedalName(line.medalShown) + " " + time;
    }
    // The standing is of the circuit the board was last asked about; the title's choice leads it.
    if (line.board && board.chosenCircuit == circuit.id)
    {
        SetBoardRow(line);
    }
    return line;
}

void DrawCircuitLine(const CircuitLine &line)
{
    if (!line.shown)
    {
        return;
    }
    const LineRows &rows = RowsOf(line);
    DrawRectangle(0, rows.bandY, GameState::virtualWidth, rows.bandHeight, titleBandColor);
    DrawName(line);
    if (!line.refusal.empty())
    {
        DrawRefusal(line);
        return;
    }
    const int bestRight = DrawCentred(line.best, rows.bestY, textColor);
    DrawMedalPicture(line.held, bestRight + medalGap, rows.bestY - 1, 1);
    if (!line.medal.empty())
    {
        DrawCentred(line.medal, rows.medalY, line.allHeld ? titleGreen : textColor);
    }
    if (!line.boardRecord.empty())
    {
        DrawBoardRow(line);
    }
}

Rectangle PreviousCircuitButton(const CircuitLine &line)
{
    return ArrowArea(line, NameLeft(line));
}

Rectangle NextCircuitButton(const CircuitLine &line)
{
    return ArrowArea(line, NameLeft(line) + static_cast<float>(NameText(line).size() - 1) * glyphSize);
}
