#include <map>

#include <gtest/gtest.h>

#include "sprites/sprite_atlas.h"

namespace
{

struct Corner
{
    float x;
    float y;
};

// Cells of ids 1 to 9 on the plains tileset and of ids 10 to 58 on the interface sheet.
const std::map<SpriteId, Corner> cells = {
    {1, {8, 0}},    {2, {16, 0}},   {3, {16, 8}},   {4, {24, 8}},   {5, {0, 0}},    {6, {24, 24}},
    {7, {24, 32}},  {8, {32, 24}},  {9, {32, 32}},  {10, {0, 0}},   {11, {8, 0}},   {12, {16, 0}},
    {13, {16, 8}},  {14, {0, 8}},   {15, {8, 8}},   {16, {0, 16}},  {17, {0, 24}},  {18, {8, 24}},
    {19, {8, 16}},  {20, {16, 8}},  {21, {0, 32}},  {22, {8, 32}},  {23, {24, 0}},  {24, {32, 0}},
    {25, {40, 0}},  {26, {24, 8}},  {27, {32, 8}},  {28, {40, 8}},  {29, {24, 16}}, {30, {32, 16}},
    {31, {40, 16}}, {32, {16, 24}}, {33, {24, 24}}, {34, {32, 24}}, {35, {40, 24}}, {36, {16, 32}},
    {37, {24, 32}}, {38, {32, 32}}, {39, {40, 32}}, {40, {8, 48}},  {41, {8, 40}},  {42, {16, 40}},
    {43, {24, 40}}, {44, {32, 40}}, {45, {40, 40}}, {46, {0, 48}},  {47, {16, 48}}, {48, {24, 48}},
    {49, {32, 48}}, {50, {40, 48}}, {51, {0, 56}},  {52, {8, 56}},  {53, {16, 56}}, {54, {24, 56}},
    {55, {32, 56}}, {56, {40, 56}}, {57, {48, 0}},  {58, {48, 8}},
};

TEST(SpriteAtlas, EveryIdHasItsCellOrTheZeroRectangle)
{
    for (SpriteId id = -3; id <= 70; id++)
    {
        const Rectangle rect = GetSpriteSourceRect(id);
        const auto cell = cells.find(id);
        if (cell == cells.end())
        {
            EXPECT_EQ(rect.x, 0.0f) << "id " << id;
            EXPECT_EQ(rect.y, 0.0f) << "id " << id;
            EXPECT_EQ(rect.width, 0.0f) << "id " << id;
            EXPECT_EQ(rect.height, 0.0f) << "id " << id;
            continue;
        }
        EXPECT_EQ(rect.x, cell->second.x) << "id " << id;
        EXPECT_EQ(rect.y, cell->second.y) << "id " << id;
        EXPECT_EQ(rect.width, 8.0f) << "id " << id;
        EXPECT_EQ(rect.height, 8.0f) << "id " << id;
    }
}

TEST(SpriteAtlas, OnlyThirteenAndTwentyShareACellOnTheInterfaceSheet)
{
    std::map<std::pair<float, float>, SpriteId> seen;
    for (SpriteId id = 10; id <= 58; id++)
    {
        const Rectangle rect = GetSpriteSourceRect(id);
        const auto [entry, inserted] = seen.emplace(std::make_pair(rect.x, rect.y), id);
        if (!inserted)
        {
            EXPECT_EQ(entry->second, 13) << "id " << id << " shares a cell";
            EXPECT_EQ(id, 20) << "id " << id << " shares a cell";
        }
    }
    EXPECT_EQ(seen.size(), 48u);
}

} // namespace
