#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The least a load of a CSV map costs with the game's XML parser: the file read once into a
// buffer that pugixml parses in place, and the first layer's data read by a bare digit loop into
// a vector sized once. It knows nothing of flips, budgets or malformed text, so the reader can
// only come near it, never below it. Returns the values, row by row; none when the file does
// not read.
std::vector<uint32_t> FloorLoadCsv(const std::string &path);
