/*
 * Checks and builds records of the save's text, in which a value stands as four decimal bytes
 * after its key.
 */
#include "support/save_records.h"

#include <algorithm>
#include <array>
#include <regex>
#include <sstream>

#include "save/save_file.h"

bool HasWellFormedScore(const std::string &save)
{
    const std::regex record("score\\|\\|([0-9]{1,3}),([0-9]{1,3}),([0-9]{1,3}),([0-9]{1,3})");
    std::istringstream lines(save);
    std::string line;
    while (std::getline(lines, line))
    {
        std::smatch match;
        if (std::regex_match(line, match, record))
        {
            // The first line of the right shape decides, and later ones are not looked at. The
            // pattern lets 256 to 999 through, so the range is tested here; match[0] is the whole
            // line and is skipped.
            return std::all_of(match.begin() + 1, match.end(),
                               [](const std::ssub_match &byte) { return std::stoi(byte.str()) <= 255; });
        }
    }
    return false;
}

std::string SaveRecordLine(const std::string &key, int32_t value)
{
    // With the key "score", 300 gives "score||44,1,0,0", as 44 + 1 * 256 = 300.
    const std::array<uint8_t, 4> bytes = EncodeIntBytes(value);
    return key + "||" + std::to_string(bytes[0]) + "," + std::to_string(bytes[1]) + "," +
           std::to_string(bytes[2]) + "," + std::to_string(bytes[3]) + "\n";
}
