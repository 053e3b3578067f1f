#pragma once

#include <string>

// A player's name as the board keeps it: 3 to 10 of the game's font's letters and digits, in
// capitals (the font has no small letters, so "ace" is "ACE"). Empty when the name has anything
// else, with why in reason.
std::string BoardName(const std::string &name, std::string &reason);
