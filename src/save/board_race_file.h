#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "save/ghost_text.h"

// The races waiting for a board of times, in the folder "board-races" of the player's folder:
// one file a circuit, "<circuit id>.race", holding the best race finished there that the board
// has not answered yet, with what registers its circuit on a board that lacks it:
//
//   zorvants board race 1
//   circuit <id>
//   name <the circuit's name on the board, BoardCircuitName; may be empty>
//   layout <bytes>
//   <the circuit's layout text, that many bytes>
//   ghost <bytes>
//   <the race's ghost text, that many bytes>

struct BoardRace
{
    std::string circuitId;
    std::string circuitName;
    std::string layoutText;
    std::string ghostText;
    int32_t time = 0; // the ghost's, in hundredths
};

// The largest layout and the largest file: a layout as large as the game reads one, and a ghost
// as large as the game races one.
constexpr size_t maxBoardRaceLayoutBytes = size_t{32} << 20;
constexpr size_t maxBoardRaceFileBytes = maxBoardRaceLayoutBytes + maxGhostFileBytes + 4096;
// The folder's files past this many are left for later.
constexpr size_t maxWaitingBoardRaces = 256;

// The race's file text.
std::string BoardRaceText(const BoardRace &race);
// Reads a race of the circuit from a file's text: false with why when it is none, its ghost one
// the game would not race.
bool ParseBoardRaceText(std::string_view text, const std::string &circuitId, BoardRace &race,
                        std::string &reason);

enum class BoardRaceRead
{
    Missing,
    Loaded,
    Refused, // reason says why; a finished race of the circuit writes over it
};
BoardRaceRead ReadBoardRaceFile(const std::string &circuitId, BoardRace &race, std::string &reason);

// The circuits that have a race waiting, in byte order, at most maxWaitingBoardRaces.
std::vector<std::string> WaitingBoardRaces();

enum class BoardRaceWrite
{
    Written,
    FasterKept, // a race at least as fast waits already: left as it is
    Failed,     // reason says why
};
// Keeps the race to be sent unless a race of its circuit at least as fast waits already.
BoardRaceWrite WriteBoardRaceIfFaster(const BoardRace &race, std::string &reason);

// Removes the circuit's waiting race once the board has answered it, unless a race other than
// the one with that ghost has taken its place meanwhile: then true, as that one still waits.
bool RemoveBoardRace(const std::string &circuitId, const std::string &ghostText);
