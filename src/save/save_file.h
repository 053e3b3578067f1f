#pragma once

#include <array>
#include <cstdint>
#include <string>

// The save file: lines of "key||b0,b1,b2,b3", the four bytes of a 32-bit integer, low first.
bool SaveHasKey(const std::string &key);
int32_t SaveParseInt(const std::string &key);
int32_t SaveGetInt(const std::string &key);
void SaveSetInt(const std::string &key, int32_t value);
std::array<uint8_t, 4> EncodeIntBytes(int32_t value);

void LoadBestScore();
void SaveBestScore();
