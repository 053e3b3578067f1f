#pragma once

#include <string>

#include "race/medals.h"
#include "raylib.h"

// The chosen circuit below the leaderboard: "< NAME >" in the pixel font, and under it the
// circuit's best race time with the best medal it holds beside it and, when its map gives a
// target time, the next medal to win and its time, in the race clock's form and size. Once every
// medal is held, that row shows the author's medal, the target time, in green. A refused
// circuit's name is drawn grey, and under it why it is refused, in one or two lines of the pixel
// font. With a board of times a row more under them: the circuit's record on the board, its time
// and holder, and the player's rank there, "RECORD 01:02.30 ACE  #12 OF 340" ("UNRANKED OF 340"
// before the player's first race is ranked, "NO RACES YET" on a circuit the board has none of),
// once the board has answered for the circuit.

struct CircuitLine
{
    bool shown = false; // false while the title shows no circuit
    std::string name;
    std::string best; // "BEST 01:04.33", or "BEST --:--.--" before any finish
    Medal held = Medal::None;
    // "NEXT GOLD 01:10.00", or "AUTHOR 01:06.00" once it is held; empty when the map gives no
    // target time.
    std::string medal;
    Medal medalShown = Medal::None; // the medal that row names
    bool allHeld = false;
    std::string refusal;     // ShortRefusal of a refused circuit, whose line shows no times; else empty
    bool board = false;      // a board is in use: the line is laid out with its row
    std::string boardRecord; // "RECORD 01:02.30 ACE" or "NO RACES YET"; empty until the board answers
    std::string boardRank;   // "#12 OF 340" or "UNRANKED OF 340"; empty without a record

    bool operator==(const CircuitLine &) const = default;
};

// The chosen circuit's line as the list and the game state hold it at this moment.
CircuitLine CurrentCircuitLine();

// Draws the line; nothing while it is not shown.
void DrawCircuitLine(const CircuitLine &line);

// Where "<" and ">" of the line answer the pointer.
Rectangle PreviousCircuitButton(const CircuitLine &line);
Rectangle NextCircuitButton(const CircuitLine &line);
