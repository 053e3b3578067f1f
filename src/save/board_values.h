#pragma once

#include <array>
#include <string>
#include <string_view>

// What the game takes from a player or a board of times to name a board, a player or a circuit
// there. Each becomes part of a file of the player's folder, a request or a file name, so each
// is held to a form that cannot break any of them.

// The schemes a board is spoken to in; its address starts with one of them and "://".
constexpr std::array<std::string_view, 2> boardSchemes = {"http", "https"};
// The length of the scheme and its "://" that text starts with, whatever their case; 0 for none.
size_t BoardSchemeLength(std::string_view text);

// A board's address as it is used: an http or https scheme and a host, in visible ASCII without
// spaces, at most maxBoardAddressBytes, any slashes at its end left off (the same board with a
// slash or without); empty when the text is no such address.
constexpr size_t maxBoardAddressBytes = 2000;
std::string BoardAddress(std::string_view text);

// A player's name on a board: 3 to 10 of the pixel font's letters and digits, small letters taken
// as capitals; empty when the text is no such name.
std::string BoardPlayerName(std::string_view text);

// A name the board gave: only one already in the board's form (3 to 10 of A-Z and 0-9) is taken,
// since it becomes part of a file name and is drawn in the pixel font.
bool IsBoardName(std::string_view name);

// A player's token as a board gives it: 16 to 512 visible ASCII characters, none a space, so it
// fits a line of the player's file and a request's header.
bool IsBoardToken(std::string_view token);

// A circuit's id as the game writes it, small letters and digits, so it is a safe file name.
bool IsCircuitIdText(std::string_view id);

// The circuit's name as a board keeps it: the title's letters and digits, anything else a space,
// spaces not doubled nor at either end, at most 24 characters; empty when nothing is left.
std::string BoardCircuitName(std::string_view title);
