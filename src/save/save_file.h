#pragma once

#include <array>
#include <cstdint>
#include <string>

// The save file: lines of "key||b0,b1,b2,b3", the four bytes of a 32-bit integer, low first.
bool SaveHasKey(const std::string &key);
int32_t SaveParseInt(const std::string &key);
int32_t SaveGetInt(const std::string &key);
// Writes the value under the key, replacing the key's line or appending one; every other line stays
// as the file holds it at the moment of the write.
void SaveSetInt(const std::string &key, int32_t value);
std::array<uint8_t, 4> EncodeIntBytes(int32_t value);

void LoadBestScore();
// Writes the best score under the circuit's key, or keeps the greater one the file holds by then: a
// best score in the file never goes down, whichever game saves last.
void SaveBestScore();
