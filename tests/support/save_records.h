#pragma once

#include <string>

// True when the save holds a score record of four bytes, each 0 to 255: whatever a run went
// through, what it leaves must still be a save the game can read.
bool HasWellFormedScore(const std::string &save);
