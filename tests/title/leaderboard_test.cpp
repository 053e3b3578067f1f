#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "race/leaderboard.h"
#include "shell/game_state.h"

namespace
{
using Rows = std::vector<std::pair<std::string, int32_t>>;

Rows Ranked(int32_t bestScore)
{
    game = GameState{};
    game.bestScore = bestScore;
    Rows rows;
    for (const LeaderboardEntry &entry : RankLeaderboard())
    {
        rows.push_back({entry.name, entry.score});
    }
    return rows;
}

TEST(LeaderboardTest, FixedEntriesKeyedByName)
{
    const Rows expected = {{"CEV", 500},   {"DOX", 4000}, {"FUB", 3000}, {"GYR", 7000}, {"HOZ", 1000},
                           {"JEK", 15000}, {"KIW", 2000}, {"NUD", 5500}, {"RYX", 1500}};
    EXPECT_EQ(Rows(leaderboardTable.begin(), leaderboardTable.end()), expected);
}

struct RankCase
{
    int32_t bestScore;
    Rows expected;
};

TEST(LeaderboardTest, UserRankedAmongTheFixedEntries)
{
    const std::vector<RankCase> cases = {
        {0,
         {{"JEK", 15000},
          {"GYR", 7000},
          {"NUD", 5500},
          {"DOX", 4000},
          {"FUB", 3000},
          {"KIW", 2000},
          {"RYX", 1500},
          {"HOZ", 1000},
          {"CEV", 500},
          {"USER", 0}}},
        // Equal scores keep the names' order: "RYX" before "USER".
        {1500,
         {{"JEK", 15000},
          {"GYR", 7000},
          {"NUD", 5500},
          {"DOX", 4000},
          {"FUB", 3000},
          {"KIW", 2000},
          {"RYX", 1500},
          {"USER", 1500},
          {"HOZ", 1000},
          {"CEV", 500}}},
        {15000,
         {{"JEK", 15000},
          {"USER", 15000},
          {"GYR", 7000},
          {"NUD", 5500},
          {"DOX", 4000},
          {"FUB", 3000},
          {"KIW", 2000},
          {"RYX", 1500},
          {"HOZ", 1000},
          {"CEV", 500}}},
        {40500,
         {{"USER", 40500},
          {"JEK", 15000},
          {"GYR", 7000},
          {"NUD", 5500},
          {"DOX", 4000},
          {"FUB", 3000},
          {"KIW", 2000},
          {"RYX", 1500},
          {"HOZ", 1000},
          {"CEV", 500}}},
        {2147483647,
         {{"USER", 2147483647},
          {"JEK", 15000},
          {"GYR", 7000},
          {"NUD", 5500},
          {"DOX", 4000},
          {"FUB", 3000},
          {"KIW", 2000},
          {"RYX", 1500},
          {"HOZ", 1000},
          {"CEV", 500}}},
        {-11200,
         {{"JEK", 15000},
          {"GYR", 7000},
          {"NUD", 5500},
          {"DOX", 4000},
          {"FUB", 3000},
          {"KIW", 2000},
          {"RYX", 1500},
          {"HOZ", 1000},
          {"CEV", 500},
          {"USER", -11200}}},
    };
    for (const RankCase &c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "bestScore " << c.bestScore);
        EXPECT_EQ(Ranked(c.bestScore), c.expected);
    }
}
} // namespace
