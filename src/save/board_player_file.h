#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the game keeps of the boards of times in the player's folder.
//
// "board-player": the player's identity on each board signed up to, the player's alone to read
// (mode 0600 from the moment it is made), as the token in it sends races in the player's name:
//
//   zorvants board player 1
//   <address> <player id> <NAME> <token>       one line a board
//
// "board": the board set on the title screen, its address on one line.

struct BoardIdentity
{
    std::string address; // as BoardAddress gives it
    int64_t player = 0;
    std::string name; // in the board's form (IsBoardName)
    std::string token;
};

// A larger file is refused before it is read.
constexpr size_t maxBoardPlayerFileBytes = size_t{64} << 10;
constexpr size_t maxBoardAddressFileBytes = size_t{4} << 10;

enum class BoardPlayersRead
{
    Read, // the identities of the file, none when it is missing
    // The file cannot be read or is no file of identities; reason says why. It is written over
    // by the next sign-up.
    Refused,
    // A file of another version of the game: read as none, and never written over.
    OtherVersion,
};

// Reads the identities of a text of the file's form; a line that is none is left out.
BoardPlayersRead ParseBoardPlayers(std::string_view text, std::vector<BoardIdentity> &identities,
                                   std::string &reason);
// Reads the file of the player's folder, never more than maxBoardPlayerFileBytes of it.
BoardPlayersRead ReadBoardPlayerFile(std::vector<BoardIdentity> &identities, std::string &reason);

// Keeps the identity in the file in place of any of its address; false with why (never naming
// the token) when it could not be kept.
bool KeepBoardIdentity(const BoardIdentity &identity, std::string &reason);
// Takes the address's identity out of the file; false with why when the file could not be
// changed.
bool DropBoardIdentity(const std::string &address, std::string &reason);

// The address of the file "board", when it holds one; empty otherwise (missing, unreadable, or
// no board's address, which reason names).
std::string ParseBoardAddressFile(std::string_view text, std::string &reason);
std::string ReadBoardAddressFile(std::string &reason);
// Remembers the address in "board"; an empty one empties the file. False with why when neither
// could be done.
bool KeepBoardAddress(const std::string &address, std::string &reason);
