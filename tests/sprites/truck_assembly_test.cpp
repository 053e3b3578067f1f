#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sprites/sprite_fixtures.h"
#include "sprites/sprite_registry.h"
#include "support/game_stores.h"
#include "support/gl_context.h"

namespace
{

// Tile file n is filled with a colour of its own, carries a white marker pixel at a position
// of its own and has a magenta margin beyond its top-left 8 x 8, which must never show. The
// last tile is smaller than a cell, so part of its cell has to stay transparent.
Color TileColor(int n)
{
    return Color{static_cast<unsigned char>(20 + 6 * n), static_cast<unsigned char>(240 - 5 * n),
                 static_cast<unsigned char>(37 * n % 256), 255};
}

Image MakeTile(int n)
{
    const bool small = n == 35;
    Image tile = GenImageColor(small ? 5 : 10, small ? 6 : 10, Color{255, 0, 255, 255});
    ImageDrawRectangle(&tile, 0, 0, 8, 8, TileColor(n));
    ImageDrawPixel(&tile, n % 5, n / 5 % 6, WHITE);
    return tile;
}

// Writes ./assets/truck_1_<n>.png for every n in the list into a fresh folder.
struct TruckTileFolder
{
    ScratchFolder folder;
    explicit TruckTileFolder(const std::vector<int> &numbers) : folder("zorvants-truck-tiles")
    {
        if (folder.path.empty())
        {
            ADD_FAILURE() << "no scratch folder";
            return;
        }
        std::filesystem::create_directory(folder.path / "assets");
        for (const int n : numbers)
        {
            Image tile = MakeTile(n);
            const std::string path =
                (folder.path / "assets" / ("truck_1_" + std::to_string(n) + ".png")).string();
            EXPECT_TRUE(ExportImage(tile, path.c_str()));
            UnloadImage(tile);
        }
    }
};

// Loads the truck inside the fixture folder and reads its texture back from the GPU.
Image LoadTruckPixels(const TruckTileFolder &tiles)
{
    ResetGameStores();
    ScopedWorkingDirectory inside(tiles.folder.path);
    LoadSprite(0);
    const Texture2D *truck = FindSpriteTexture(0);
    EXPECT_NE(truck, nullptr);
    if (truck == nullptr)
    {
        return GenImageColor(48, 48, MAGENTA);
    }
    EXPECT_EQ(truck->width, 48);
    EXPECT_EQ(truck->height, 48);
    return ReadTexture(*truck);
}

// The cell (column, row) of the truck holds the top-left 8 x 8 of tile file n; -1 means the
// cell is transparent.
void ExpectCell(const Image &truck, int column, int row, int n)
{
    Image tile = n >= 0 ? MakeTile(n) : GenImageColor(8, 8, BLANK);
    for (int y = 0; y < 8; y++)
    {
        for (int x = 0; x < 8; x++)
        {
            const Color expected = x < tile.width && y < tile.height ? GetImageColor(tile, x, y) : BLANK;
            const Color actual = GetImageColor(truck, 8 * column + x, 8 * row + y);
            ASSERT_TRUE(SameColor(expected, actual)) << "cell (" << column << ", " << row << ") pixel (" << x
                                                     << ", " << y << ") should come from tile " << n;
        }
    }
    UnloadImage(tile);
}

std::vector<int> Numbers(int first, int last)
{
    std::vector<int> numbers;
    for (int n = first; n <= last; n++)
    {
        numbers.push_back(n);
    }
    return numbers;
}

struct AssemblyCase
{
    const char *name;
    // The tile files in the assets folder.
    std::vector<int> files;
    // The tile file each cell of the 6 x 6 truck shows, row by row; -1 for a transparent cell.
    std::vector<int> cells;
};

TEST(TruckAssembly, TilesFillTheCellsRowByRowInFileOrder)
{
    std::vector<int> allButThree = Numbers(0, 35);
    allButThree.erase(allButThree.begin() + 3);
    const std::vector<AssemblyCase> cases = {
        {"every tile",
         Numbers(0, 35),
         {
             0,  1,  2,  3,  4,  5,  //
             6,  7,  8,  9,  10, 11, //
             12, 13, 14, 15, 16, 17, //
             18, 19, 20, 21, 22, 23, //
             24, 25, 26, 27, 28, 29, //
             30, 31, 32, 33, 34, 35, //
         }},
        {"a missing tile moves the later tiles up",
         allButThree,
         {
             0,  1,  2,  4,  5,  6,  //
             7,  8,  9,  10, 11, 12, //
             13, 14, 15, 16, 17, 18, //
             19, 20, 21, 22, 23, 24, //
             25, 26, 27, 28, 29, 30, //
             31, 32, 33, 34, 35, -1, //
         }},
        {"scattered tiles are taken in file order",
         {5, 17, 30},
         {
             5,  17, 30, -1, -1, -1, //
             -1, -1, -1, -1, -1, -1, //
             -1, -1, -1, -1, -1, -1, //
             -1, -1, -1, -1, -1, -1, //
             -1, -1, -1, -1, -1, -1, //
             -1, -1, -1, -1, -1, -1, //
         }},
        {"no tiles give a transparent truck", {}, std::vector<int>(36, -1)},
    };
    EnsureGlContext();
    for (const AssemblyCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        TruckTileFolder tiles(c.files);
        Image truck = LoadTruckPixels(tiles);
        for (int i = 0; i < 36; i++)
        {
            ExpectCell(truck, i % 6, i / 6, c.cells[static_cast<size_t>(i)]);
        }
        ASSERT_TRUE(spriteTiles.contains(0));
        EXPECT_EQ(spriteTiles.at(0).size(), c.files.size());
        UnloadImage(truck);
    }
}

} // namespace
