#include "shell/circuit_line.h"

#include <cmath>
#include <cstdint>

#include "race/clock_format.h"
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
constexpr int targetY = 206;
constexpr int clockFontSize = 8;
constexpr float glyphSize = 8.0f;
// The arrows answer a little beyond their cells, which are small for a pointer.
constexpr float arrowMargin = 2.0f;
constexpr Color textColor = {255, 255, 255, 255};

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

void DrawCentred(const std::string &text, int y, Color color)
{
    DrawText(text.c_str(), CentredTextX(MeasureText(text.c_str(), clockFontSize)), y, clockFontSize, color);
}
} // namespace

CircuitLine CurrentCircuitLine()
{
    CircuitLine line;
    if (!CircuitChoiceShown())
    {
        return line;
    }
    const Circuit &circuit = circuitList.entries[circuitList.chosen].circuit;
    line.shown = true;
    line.name = circuit.title;
    line.best = "BEST " + (game.bestTime > 0 ? FormatRaceTime(game.bestTime) : std::string("--:--.--"));
    if (circuit.targetTime)
    {
        const int32_t target = static_cast<int32_t>(std::lround(*circuit.targetTime * 100.0));
        line.target = "TARGET " + FormatRaceTime(target);
        line.targetMet = game.bestTime > 0 && game.bestTime <= target;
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
    DrawBitmapText(NameText(line), {NameLeft(line), nameY, 0.0f, 0.0f}, 1.0f, textColor);
    DrawCentred(line.best, bestY, textColor);
    if (!line.target.empty())
    {
        DrawCentred(line.target, targetY, line.targetMet ? titleGreen : textColor);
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
