#pragma once

#include <optional>
#include <string>

#include "raylib.h"
#include "save/ghost_file.h"
#include "state/board_state.h"

// The ghost of the raced circuit's best race, drawn where that race's truck was at the same race
// frame, so the player races their best.
struct GhostRace
{
    // A ghost of the raced circuit was read at the race's start.
    bool loaded = false;
    Ghost ghost;
    // Whose race it is, by the board's name for them ("YOU" for the player's own best while the
    // player has none there), and that with its time, as the race's corner shows it with a board
    // ("ACE 01:02.30").
    std::string name;
    std::string label;
    // The player's choice, kept in the save file; shown until the player hides it.
    bool shown = true;
    // The choice is read from the save file once, at the first race: a save that cannot be
    // written must not take back a choice made since.
    bool choiceRead = false;
    // The race just finished, to be kept as the circuit's ghost once its frame is on screen: the
    // race rules write no file in the middle of a frame.
    std::optional<Ghost> finishedRace;
};

// A ghost the board of times gave for a circuit, kept in the ghosts' folder: its file and whose
// race it is.
struct BoardGhost
{
    std::string path;
    std::string name;
};

// The board's ghost of the choice for the circuit, when a board is in use and has given one for
// that circuit with the standing that names its racer; an empty path otherwise, and for the
// player's own best.
BoardGhost BoardGhostOf(const std::string &circuitId, GhostChoice choice);

// Race set-up: reads the raced circuit's ghost from its file, if there is one: the board's ghost
// the title chose, else the player's own best. A file that is no ghost of the circuit is not
// raced, and one line in the message log says why; a board's ghost gone or refused leaves the
// player's own best to race.
void LoadCircuitGhost();
// Shows the ghost when hidden and hides it when shown, and keeps the choice in the save file.
void ToggleGhostShown();

// The top-left corner of the ghost's truck on the virtual screen, for a ghost at a race
// position: where the player's truck would be drawn if the player were there.
Vector2 GhostTruckCorner(Vector2 ghostPosition);
// The ghost's frame for the race frame on screen (its last one once they run out); nullptr
// without a ghost.
const GhostFrame *CurrentGhostFrame();
// Draws the ghost's truck at half opacity, when there is one and it is shown. Drawn after the
// map and before the player's truck, so it passes beneath the player.
void DrawGhostTruck();

// After the frame a race was finished in: the race kept as the circuit's ghost when its file holds
// no ghost of the circuit as fast, nor one of another version. A race that cannot be kept says
// why in one line of the message log, and so does one that replaces a file the game refused to
// race. Nothing when no race is waiting.
void KeepFinishedRace();
