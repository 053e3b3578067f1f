#pragma once

#include <string>

#include "raylib.h"

// The chosen circuit below the leaderboard: "< NAME >" in the pixel font, and under it the
// circuit's best race time and, when its map gives one, its target time, in the race clock's
// form and size. The target is drawn green once the best time is within it. A refused circuit's
// name is drawn grey, and under it why it is refused, in one or two lines of the pixel font.

struct CircuitLine
{
    bool shown = false; // false while the title shows no circuit
    std::string name;
    std::string best;   // "BEST 01:04.33", or "BEST --:--.--" before any finish
    std::string target; // "TARGET 01:05.00"; empty when the map gives no target time
    bool targetMet = false;
    std::string refusal; // ShortRefusal of a refused circuit, whose line shows no times; else empty

    bool operator==(const CircuitLine &) const = default;
};

// The chosen circuit's line as the list and the game state hold it at this moment.
CircuitLine CurrentCircuitLine();

// Draws the line; nothing while it is not shown.
void DrawCircuitLine(const CircuitLine &line);

// Where "<" and ">" of the line answer the pointer.
Rectangle PreviousCircuitButton(const CircuitLine &line);
Rectangle NextCircuitButton(const CircuitLine &line);
