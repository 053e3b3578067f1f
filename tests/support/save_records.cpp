#include "support/save_records.h"

#include <algorithm>
#include <regex>
#include <sstream>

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
            return std::all_of(match.begin() + 1, match.end(),
                               [](const std::ssub_match &byte) { return std::stoi(byte.str()) <= 255; });
        }
    }
    return false;
}
