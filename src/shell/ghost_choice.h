#pragma once

#include <string>

#include "state/board_state.h"

// Which ghost the next race shows, as the title offers it: the player's own best while its file
// races, and with a board of times the board's record and the race just above the player's once
// the session has kept their ghosts, each only while it is there (the race above only when it is
// not the record itself). Tab, or the gamepad's north button, steps through those offered.

struct OfferedGhosts
{
    bool best = false;
    bool record = false;
    bool above = false;

    bool operator==(const OfferedGhosts &) const = default;
};

// The ghosts offered for the circuit at this moment; none while saving is off. The player's ghost
// file is read again only when its size or time has changed, so this is cheap for every frame.
OfferedGhosts OfferGhosts(const std::string &circuitId);
// How many there are.
int OfferedCount(const OfferedGhosts &offered);
// Whether the races show their ghost: the player's choice with H, as the save keeps it until the
// first race has read it. Known once OfferGhosts has looked at a circuit.
bool GhostShownInRaces();

// The choice as the title shows it: `wish` while it is offered, else the first offered in the
// order best, record, above; `wish` itself when none is.
GhostChoice SettledGhostChoice(const OfferedGhosts &offered, GhostChoice wish);
// The offered choice after `current`, round from the last to the first.
GhostChoice NextGhostChoice(const OfferedGhosts &offered, GhostChoice current);

// Once a title frame, after the circuit's choice: the board's chosen circuit follows the title's,
// the standing and ghosts it held of another circuit put away, and the ghost's choice settles on
// one offered, so the race loads what the title shows.
void FollowTitleChoice();
// Tab or the north button on the title: the next ghost offered, while there are two or more and
// the races show them.
void HandleGhostChoice();
