#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct LeaderboardEntry
{
    std::string name;
    int32_t score = 0;
};

// The fixed entries, keyed by name.
using LeaderboardTable = std::map<std::string, int32_t>;
extern const LeaderboardTable leaderboardTable;

// The rows in the order they are drawn: the fixed entries and "USER" with bestScore.
std::vector<LeaderboardEntry> RankLeaderboard();
void DrawLeaderboard();
