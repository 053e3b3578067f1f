#pragma once

#include <string>

// A player's name as the board keeps it: 3 to 10 of the game's font's letters and digits, in
// capitals (the font has no small letters, so "ace" is "ACE"). Empty when the name has anything
// else, with why in reason.
std::string BoardName(const std::string &name, std::string &reason);

// A circuit's title as the board shows it: 1 to 24 of the font's letters and digits and spaces,
// in capitals, not starting or ending with a space. Empty, with why in reason, otherwise.
std::string CircuitTitle(const std::string &title, std::string &reason);
