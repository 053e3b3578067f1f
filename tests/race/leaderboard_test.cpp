/*
 * Checks where the player's best score lands among the nine fixed leaderboard entries. Each case
 * puts a score into the shared game state, has the board ranked, and compares all ten rows as one
 * line of text, so a lost, doubled or misplaced row fails as surely as a wrong position for the
 * player.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/leaderboard.h"
#include "state/game_state.h"

namespace
{
// The rows as "NAME score", top row first.
std::string Ranked(int32_t bestScore)
{
    // The score reaches the ranking through the global state and stays there afterwards, so each
    // call sets it anew.
    game.bestScore = bestScore;
    std::string rows;
    for (const LeaderboardEntry &entry : RankLeaderboard())
    {
        rows += (rows.empty() ? "" : ", ") + entry.name + " " + std::to_string(entry.score);
    }
    return rows;
}

struct RankCase
{
    int32_t bestScore;
    const char *rows;
};

TEST(LeaderboardTest, UserRankedAmongTheFixedEntries)
{
    // The cases cover both ends of the int32_t range, ties, and the scores just beside a fixed
    // entry: 1001 ranks above HOZ with 1000, 999 below.
    const std::vector<RankCase> cases = {
        // The fixed entries rank by score, and the lowest score there is comes last.
        {INT32_MIN,
         "JEK 15000, GYR 7000, NUD 5500, DOX 4000, FUB 3000, KIW 2000, RYX 1500, HOZ 1000, CEV 500, "
         "USER -2147483648"},
        {0,
         "JEK 15000, GYR 7000, NUD 5500, DOX 4000, FUB 3000, KIW 2000, RYX 1500, HOZ 1000, CEV 500, USER 0"},
        // Equal scores keep the names' order: "RYX" 1500 before "USER", "JEK" 15000 too.
        {1500, "JEK 15000, GYR 7000, NUD 5500, DOX 4000, FUB 3000, KIW 2000, RYX 1500, USER 1500, HOZ 1000, "
               "CEV 500"},
        {15000, "JEK 15000, USER 15000, GYR 7000, NUD 5500, DOX 4000, FUB 3000, KIW 2000, RYX 1500, HOZ "
                "1000, CEV 500"},
        {40500, "USER 40500, JEK 15000, GYR 7000, NUD 5500, DOX 4000, FUB 3000, KIW 2000, RYX 1500, HOZ "
                "1000, CEV 500"},
        {2147483647,
         "USER 2147483647, JEK 15000, GYR 7000, NUD 5500, DOX 4000, FUB 3000, KIW 2000, RYX 1500, "
         "HOZ 1000, CEV 500"},
        {-11200, "JEK 15000, GYR 7000, NUD 5500, DOX 4000, FUB 3000, KIW 2000, RYX 1500, HOZ 1000, CEV 500, "
                 "USER -11200"},
        {1001, "JEK 15000, GYR 7000, NUD 5500, DOX 4000, FUB 3000, KIW 2000, RYX 1500, USER 1001, HOZ 1000, "
               "CEV 500"},
        {999, "JEK 15000, GYR 7000, NUD 5500, DOX 4000, FUB 3000, KIW 2000, RYX 1500, HOZ 1000, USER 999, "
              "CEV 500"},
    };
    for (const RankCase &c : cases)
    {
        EXPECT_EQ(Ranked(c.bestScore), c.rows) << "bestScore " << c.bestScore;
    }
}
} // namespace
