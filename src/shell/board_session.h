#pragma once

#include <string>

#include "save/ghost_text.h"

// The game's client of a board of times: who the player is there, the races waiting to be sent,
// and what the title shows of the board (state/board_state.h), all on the main thread and never
// waiting on the board: requests go through shell/board_transport.h and their answers are taken
// a frame later or whenever they come. Without a board nothing is opened and nothing is written.

// At start-up, once the save file is set up: the board is the command line's address, else the
// one remembered in the player's folder (else, in a page, its own origin when that is a board);
// the player's identity there comes from the folder, and a name of the command line signs up a
// player who has none before any race is sent.
void StartBoardSession(const std::string &commandLineAddress, const std::string &commandLineName);

// Once a frame: takes the board's answers, acts on what the title left in `board` (a name, an
// address, the chosen circuit) and sends what is due.
void PumpBoardSession();

// At a race's finish on a board: the race waits in the player's folder (the best one of its
// circuit) with what registers its circuit (its name on the title, its layout's text), and is
// sent as soon as the board and the player's identity allow.
void SendFinishedRace(const Ghost &race, const std::string &circuitName, const std::string &layoutText);

// At shutdown: requests under way are given a moment, then abandoned; races not answered wait
// for the next start.
void StopBoardSession();
