#include "shell/circuit_line.h"

#include <algorithm>
#include <cstdint>

#include "race/clock_format.h"
#include "race/medal_picture.h"
#include "race/race_hud.h"
#include "shell/circuit_list.h"
#include "shell/title_colors.h"
#include "sprites/bitmap_text.h"
#include "state/game_state.h"

namespace
{
// Below the leaderboard, whose last row ends at y 178.
constexpr int bandY = 181;
constexpr int bandHeight = 37;
constexpr float nameY = 184.0f;
constexpr int bestY = 196;
constexpr int medalY = 206;
// Between the best time and the picture of the medal it holds.
constexpr int medalGap = 3;
constexpr int clockFontSize = 8;
constexpr float glyphSize = 8.0f;
// The arrows answer a little beyond their cells, which are small for a pointer.
constexpr float arrowMargin = 2.0f;
constexpr Color textColor = {255, 255, 255, 255};
constexpr Color refusedColor = {150, 150, 150, 255};

std::string NameText(const CircuitLine &line)
{
    return "< " + line.name + " >";
}

float NameLeft(const CircuitLine &line)
{
    return static_cast<float>(CentredTextX(static_cast<int>(NameText(line).size() * glyphSize)));
}

Rectangle ArrowArea(float x)
{
    return {x - arrowMargin, nameY - arrowMargin, glyphSize + 2.0f * arrowMargin,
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
    const Rectangle at = {NameLeft(line), nameY, 0.0f, 0.0f};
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
void DrawRefusal(const std::string &refusal)
{
    int y = bestY;
    size_t start = 0;
    while (start <= refusal.size())
    {
        const size_t end = std::min(refusal.find('\n', start), refusal.size());
        const std::string text = refusal.substr(start, end - start);
        const float x = static_cast<float>(CentredTextX(static_cast<int>(text.size() * glyphSize)));
        DrawBitmapText(text, {x, static_cast<float>(y), 0.0f, 0.0f}, 1.0f, refusedColor);
        y = medalY;
        start = end + 1;
    }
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
    return line;
}

void DrawCircuitLine(const CircuitLine &line)
{
    if (!line.shown)
    {
        return;
    }
    DrawRectangle(0, bandY, GameState::virtualWidth, bandHeight, titleBandColor);
    DrawName(line);
    if (!line.refusal.empty())
    {
        DrawRefusal(line.refusal);
        return;
    }
    const int bestRight = DrawCentred(line.best, bestY, textColor);
    DrawMedalPicture(line.held, bestRight + medalGap, bestY - 1, 1);
    if (!line.medal.empty())
    {
        DrawCentred(line.medal, medalY, line.allHeld ? titleGreen : textColor);
    }
}

Rectangle PreviousCircuitButton(const CircuitLine &line)
{
    return ArrowArea(NameLeft(line));
}

Rectangle NextCircuitButton(const CircuitLine &line)
{
    return ArrowArea(NameLeft(line) + static_cast<float>(NameText(line).size() - 1) * glyphSize);
}
