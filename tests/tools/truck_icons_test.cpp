// The desktop icons are the game's own truck: the 48 x 48 picture the race is drawn from, as
// the shipped truck tiles put it together, scaled without smoothing onto a transparent square
// of the size the icon theme files it under.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "raylib.h"

namespace fs = std::filesystem;

namespace
{

const fs::path iconFolder = fs::path(ZORVANTS_SOURCE_DIR) / "packaging" / "icons";
const fs::path assetFolder = fs::path(ZORVANTS_SOURCE_DIR) / "assets";

bool SameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The 48 x 48 truck from its 36 tiles of 8 x 8, six to a row, as the game lays them out.
Image AssembleTruck()
{
    Image truck = GenImageColor(48, 48, BLANK);
    for (int n = 0; n < 36; n++)
    {
        const fs::path file = assetFolder / ("truck_1_" + std::to_string(n) + ".png");
        Image tile = LoadImage(file.c_str());
        EXPECT_EQ(tile.width, 8) << file;
        ImageDraw(&truck, tile, Rectangle{0.0f, 0.0f, 8.0f, 8.0f},
                  Rectangle{8.0f * (n % 6), 8.0f * (n / 6), 8.0f, 8.0f}, WHITE);
        UnloadImage(tile);
    }
    return truck;
}

bool TruckHasColor(const Image &truck, Color color)
{
    for (int y = 0; y < truck.height; y++)
    {
        for (int x = 0; x < truck.width; x++)
        {
            if (SameColor(GetImageColor(truck, x, y), color))
            {
                return true;
            }
        }
    }
    return false;
}

} // namespace

TEST(TruckIcons, AreTheTruckScaledWithoutSmoothingOnTransparentSquares)
{
    SetTraceLogLevel(LOG_WARNING);
    Image truck = AssembleTruck();
    ASSERT_EQ(truck.width, 48);
    for (const int size : {16, 32, 48, 64, 128, 256})
    {
        const fs::path file = iconFolder / ("zorvants-" + std::to_string(size) + ".png");
        Image icon = LoadImage(file.c_str());
        ASSERT_NE(icon.data, nullptr) << file;
        EXPECT_EQ(icon.width, size) << file;
        EXPECT_EQ(icon.height, size) << file;
        const int last = size - 1;
        for (const auto &[x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
        {
            EXPECT_EQ(GetImageColor(icon, x, y).a, 0) << file << " at " << x << ", " << y;
        }
        // Every colour is one of the truck's: a smoothing filter would mix neighbours.
        int opaque = 0;
        int foreign = 0;
        for (int y = 0; y < icon.height; y++)
        {
            for (int x = 0; x < icon.width; x++)
            {
                const Color c = GetImageColor(icon, x, y);
                opaque += (c.a == 255) ? 1 : 0;
                foreign += TruckHasColor(truck, c) ? 0 : 1;
            }
        }
        EXPECT_EQ(foreign, 0) << file << " has colours the truck has not";
        EXPECT_GT(opaque, size * size / 2) << file << " is mostly empty";
        UnloadImage(icon);
    }
    UnloadImage(truck);
}

TEST(TruckIcons, SmallestIsTheRaceViewAndTheNativeSizeIsTheWholePicture)
{
    SetTraceLogLevel(LOG_WARNING);
    Image truck = AssembleTruck();
    // The race draws the 48-pixel truck into 16 x 16 with point filtering: the middle pixel of
    // each 3 x 3 block. At 48 the icon is the picture itself.
    struct Case
    {
        int size;
        int step;
        int offset;
    };
    for (const Case c : {Case{16, 3, 1}, Case{48, 1, 0}})
    {
        const fs::path file = iconFolder / ("zorvants-" + std::to_string(c.size) + ".png");
        Image icon = LoadImage(file.c_str());
        ASSERT_EQ(icon.width, c.size) << file;
        int different = 0;
        for (int y = 0; y < c.size; y++)
        {
            for (int x = 0; x < c.size; x++)
            {
                const Color want = GetImageColor(truck, x * c.step + c.offset, y * c.step + c.offset);
                const Color got = GetImageColor(icon, x, y);
                // Fully transparent pixels match whatever colour they carry.
                different += (want.a == 0 && got.a == 0) || SameColor(want, got) ? 0 : 1;
            }
        }
        EXPECT_EQ(different, 0) << file;
        UnloadImage(icon);
    }
    UnloadImage(truck);
}
