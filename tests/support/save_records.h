#pragma once

#include <cstdint>
#include <string>

// True when the save holds a score record of four bytes, each 0 to 255: whatever a run went
// through, what it leaves must still be a save the game can read.
bool HasWellFormedScore(const std::string &save);

// A record's line as the game writes it into the save: the key, "||", the four bytes of the
// value, low first, and the newline.
std::string SaveRecordLine(const std::string &key, int32_t value);
