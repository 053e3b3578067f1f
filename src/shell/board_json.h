#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The board of times answers in JSON: small objects of names, numbers and reasons. This reads
// them, and keeps only as much as such an answer holds: a text past maxBoardJsonBytes, nested
// past maxBoardJsonDepth or of more than maxBoardJsonValues values kept is none, so whatever a
// board answers costs a frame one pass over it and little memory.
constexpr size_t maxBoardJsonBytes = size_t{8} << 20;
constexpr int maxBoardJsonDepth = 64;
constexpr size_t maxBoardJsonValues = 1024;

struct JsonValue
{
    enum class Kind
    {
        Null,
        Boolean,
        Number,
        String,
        Array,
        Object,
    };
    Kind kind = Kind::Null;
    bool boolean = false;
    // A number that is a whole one within 64 bits; other numbers read as no integer.
    bool integral = false;
    int64_t integer = 0;
    std::string text;
    std::vector<JsonValue> items;
    // An object's members: each name with the value of the same place.
    std::vector<std::string> names;
    std::vector<JsonValue> values;

    // The member of that name of an object; nullptr when there is none or this is no object.
    const JsonValue *Find(std::string_view name) const;
};

// The JSON value of the text, or none when it is no JSON, too large or too deep. Values nested
// deeper than keptDepth (0: the top value alone) are read through and left out: an array or object
// there reads as an empty one.
std::optional<JsonValue> ReadBoardJson(std::string_view text, int keptDepth = 4);
