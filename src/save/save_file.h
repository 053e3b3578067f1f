#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The save file: lines of "key||b0,b1,b2,b3", the four bytes of a 32-bit integer, low first.
bool SaveHasKey(const std::string &key);
int32_t SaveParseInt(const std::string &key);
int32_t SaveGetInt(const std::string &key);
// Writes the value under the key, replacing the key's line or appending one; every other line stays
// as the file holds it at the moment of the write.
void SaveSetInt(const std::string &key, int32_t value);
std::array<uint8_t, 4> EncodeIntBytes(int32_t value);

// How a value written under a key meets the value the file holds for the key by then, which
// another game in the same folder may have written since this one read it.
enum class SaveMerge
{
    Replace,
    // A greater value in the file stays: a best score never goes down.
    KeepGreater,
    // A smaller value above 0 in the file stays: a best time never goes up. 0 and below are no
    // time, as no race takes none.
    KeepSmaller,
};

// The value a write of value under a key leaves when the file holds saved for the key.
int32_t MergedValue(SaveMerge merge, int32_t saved, int32_t value);

struct SaveRecord
{
    std::string key;
    int32_t value = 0;
    SaveMerge merge = SaveMerge::Replace;
};

// Writes every record in one change of the file, each as its merge says; every other line stays.
void SaveRecords(const std::vector<SaveRecord> &records);

// The value of each key's first line, read from one reading of the file; empty for a key without
// a line, one whose value does not decode, an empty key, and every key while saving is off.
std::vector<std::optional<int32_t>> SaveFindInts(const std::vector<std::string> &keys);
