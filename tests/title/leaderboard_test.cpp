/*
 * Checks that leaderboardTable holds its nine named scores and that RankLeaderboard places the
 * best score from the global game state among them as "USER". Ranked resets that state, sets the
 * score and turns the ranking into plain pairs, which the cases compare with fixedRanking plus one
 * row.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "race/leaderboard.h"
#include "state/game_state.h"

namespace
{
using Rows = std::vector<std::pair<std::string, int32_t>>;

Rows Ranked(int32_t bestScore)
{
    // A fresh state on every call keeps the case before from affecting this ranking.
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

// The fixed entries ranked by score, highest first.
const Rows fixedRanking = {{"JEK", 15000}, {"GYR", 7000}, {"NUD", 5500}, {"DOX", 4000}, {"FUB", 3000},
                           {"KIW", 2000},  {"RYX", 1500}, {"HOZ", 1000}, {"CEV", 500}};

struct RankCase
{
    int32_t bestScore;
    size_t userRank;
};

TEST(LeaderboardTest, UserRankedAmongTheFixedEntries)
{
    const std::vector<RankCase> cases = {
        {0, 10},
        // Equal scores keep the names' order: "RYX" 1500 before "USER", "JEK" 15000 too.
        {1500, 8},
        {15000, 2},
        {40500, 1},
        {2147483647, 1},
        {-11200, 10},
        {1001, 8},
        {999, 9},
    };
    for (const RankCase &c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "bestScore " << c.bestScore);
        Rows expected = fixedRanking;
        // userRank counts from 1: 1500 has rank 8 and goes in at index 7, behind "RYX" 1500 and
        // ahead of "HOZ" 1000.
        expected.insert(expected.begin() + static_cast<long>(c.userRank) - 1, {"USER", c.bestScore});
        Rows ranked = Ranked(c.bestScore);
        ASSERT_EQ(ranked.size(), 10u);
        EXPECT_EQ(ranked, expected);
    }
}
} // namespace
