#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sprites/sprite_atlas.h"

namespace
{

bool SameRect(Rectangle a, Rectangle b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The sheet a sprite id is cut from.
struct Sheet
{
    std::string path;
    int width;
    int height;
};

const Sheet plainsSheet = {"./assets/tilesetforplains.png", 40, 40};
const Sheet interfaceSheet = {"./assets/uiset.png", 56, 64};

const Sheet &SheetOf(SpriteId id)
{
    return id <= 9 ? plainsSheet : interfaceSheet;
}

TEST(SpriteAtlas, CellsTheDrawersRelyOn)
{
    const Rectangle none = {0, 0, 0, 0};
    const struct
    {
        SpriteId id;
        Rectangle cell;
    } cases[] = {
        // The ground of the race and the title, and the title's pattern.
        {1, {8, 0, 8, 8}},
        {5, {0, 0, 8, 8}},
        // The first cell of the interface sheet, as the pattern's of the plains sheet.
        {10, {0, 0, 8, 8}},
        // Two ids for one cell.
        {13, {16, 8, 8, 8}},
        {20, {16, 8, 8, 8}},
        // Neighbours out of the sheet's reading order.
        {40, {8, 48, 8, 8}},
        {41, {8, 40, 8, 8}},
        // The arrows beside the circuit's name, the last glyphs.
        {59, {48, 16, 8, 8}},
        {60, {48, 24, 8, 8}},
        // The truck, ids past the glyphs, the collision picture, an id no picture has and a negative id have
        // no cell.
        {0, none},
        {61, none},
        {62, none},
        {-1, none},
    };
    for (const auto &c : cases)
    {
        const Rectangle rect = GetSpriteSourceRect(c.id);
        EXPECT_TRUE(SameRect(rect, c.cell)) << "id " << c.id << " gives (" << rect.x << ", " << rect.y << ", "
                                            << rect.width << ", " << rect.height << ")";
    }
}

TEST(SpriteAtlas, IdsOneToSixtyHaveAWholeCellOfTheirSheet)
{
    for (SpriteId id = -3; id <= 70; id++)
    {
        const Rectangle rect = GetSpriteSourceRect(id);
        if (id < 1 || id > 60)
        {
            EXPECT_TRUE(SameRect(rect, {0, 0, 0, 0})) << "id " << id;
            continue;
        }
        const Sheet &sheet = SheetOf(id);
        EXPECT_EQ(rect.width, 8.0f) << "id " << id;
        EXPECT_EQ(rect.height, 8.0f) << "id " << id;
        EXPECT_EQ(static_cast<int>(rect.x) % 8, 0) << "id " << id;
        EXPECT_EQ(static_cast<int>(rect.y) % 8, 0) << "id " << id;
        EXPECT_GE(rect.x, 0.0f) << "id " << id;
        EXPECT_GE(rect.y, 0.0f) << "id " << id;
        EXPECT_LE(rect.x + rect.width, static_cast<float>(sheet.width)) << "id " << id;
        EXPECT_LE(rect.y + rect.height, static_cast<float>(sheet.height)) << "id " << id;
    }
}

TEST(SpriteAtlas, OnlyThirteenAndTwentyShareACell)
{
    for (const auto &[first, last] : {std::pair{1, 9}, std::pair{10, 60}})
    {
        std::map<std::pair<float, float>, SpriteId> seen;
        for (SpriteId id = first; id <= last; id++)
        {
            const Rectangle rect = GetSpriteSourceRect(id);
            const auto [entry, inserted] = seen.emplace(std::make_pair(rect.x, rect.y), id);
            if (!inserted)
            {
                EXPECT_EQ(entry->second, 13) << "id " << id << " shares a cell";
                EXPECT_EQ(id, 20) << "id " << id << " shares a cell";
            }
        }
        EXPECT_EQ(seen.size(), last == 60 ? 50u : 9u);
    }
}

// On the shipped sheets every cell holds a picture, and cells of different places hold
// different pictures: an id pointing at a blank or a neighbouring cell shows here.
TEST(SpriteAtlas, EveryCellHoldsAPictureOfItsOwnOnTheShippedSheets)
{
    std::map<std::string, Image> sheets;
    for (const Sheet *sheet : {&plainsSheet, &interfaceSheet})
    {
        Image image = LoadImage(sheet->path.c_str());
        ASSERT_NE(image.data, nullptr) << sheet->path;
        ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
        EXPECT_EQ(image.width, sheet->width) << sheet->path;
        EXPECT_EQ(image.height, sheet->height) << sheet->path;
        sheets[sheet->path] = image;
    }
    std::map<std::vector<unsigned char>, SpriteId> pictures;
    for (SpriteId id = 1; id <= 60; id++)
    {
        const Image &sheet = sheets.at(SheetOf(id).path);
        const Rectangle rect = GetSpriteSourceRect(id);
        std::vector<unsigned char> pixels;
        int drawn = 0;
        for (int y = 0; y < 8; y++)
        {
            for (int x = 0; x < 8; x++)
            {
                const Color c =
                    GetImageColor(sheet, static_cast<int>(rect.x) + x, static_cast<int>(rect.y) + y);
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
                drawn += c.a > 0 ? 1 : 0;
            }
        }
        EXPECT_GT(drawn, 0) << "the cell of id " << id << " is empty";
        const auto [entry, inserted] = pictures.emplace(pixels, id);
        if (!inserted && !(entry->second == 13 && id == 20))
        {
            ADD_FAILURE() << "id " << id << " shows the picture of id " << entry->second;
        }
    }
    for (auto &[path, image] : sheets)
    {
        UnloadImage(image);
    }
}

} // namespace
