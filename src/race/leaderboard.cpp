/*
 * Ranks the player's best score among fixed entries and draws place, name and score in columns.
 * Drawing ranks afresh on each call, so a new best score shows without a refresh step.
 */
#include "race/leaderboard.h"

#include <algorithm>

#include "race/number_text.h"
#include "sprites/bitmap_text.h"
#include "state/game_state.h"

const LeaderboardTable leaderboardTable = {
    {"CEV", 500},   {"DOX", 4000}, {"FUB", 3000}, {"GYR", 7000}, {"HOZ", 1000},
    {"JEK", 15000}, {"KIW", 2000}, {"NUD", 5500}, {"RYX", 1500},
};

namespace
{
constexpr float firstRowY = 80.0f;
constexpr float rowStep = 10.0f;
constexpr float rowsEndY = 180.0f;
constexpr Color rowColor = {255, 255, 255, 255};
} // namespace

std::vector<LeaderboardEntry> RankLeaderboard()
{
    LeaderboardTable table = leaderboardTable;
    // USER sorts after the fixed names, so a tie puts the player below: 7000 ranks under GYR.
    table.insert({"USER", game.bestScore});

    std::vector<LeaderboardEntry> rows;
    rows.reserve(table.size());
    for (const auto &[name, score] : table)
    {
        rows.push_back({name, score});
    }
    // Stable, so equal scores keep the names' order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LeaderboardEntry &a, const LeaderboardEntry &b) { return a.score > b.score; });
    return rows;
}

void DrawLeaderboard()
{
    std::vector<LeaderboardEntry> rows = RankLeaderboard();
    // Rows start at y 80 and step by 10, so the tenth, at 170, is the last to fit; nine fixed
    // entries and USER fill the space exactly.
    for (size_t i = 0; i < rows.size() && firstRowY + rowStep * static_cast<float>(i) < rowsEndY; i++)
    {
        float y = firstRowY + rowStep * static_cast<float>(i);
        DrawBitmapText(IntToText(static_cast<int64_t>(i) + 1), {95.0f, y, 50.0f, 20.0f}, 1.0f, rowColor);
        DrawBitmapText(rows[i].name, {110.0f, y, 100.0f, 20.0f}, 1.0f, rowColor);
        DrawBitmapText(IntToText(rows[i].score), {150.0f, y, 100.0f, 20.0f}, 1.0f, rowColor);
    }
}
