#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "race/noise_ground_testing.h"
#include "sprites/sprite_registry.h"
#include "state/game_state.h"
#include "support/gl_context.h"
#include "support/virtual_screen.h"

namespace
{
constexpr Color raceBackground = {0, 117, 44, 255};

uint64_t Fnv1a(const NoiseGrid &grid)
{
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t shade : grid.shades)
    {
        hash = (hash ^ shade) * 1099511628211ull;
    }
    return hash;
}

uint8_t Shade(const NoiseGrid &grid, int row, int column)
{
    return grid.shades[row * NoiseGrid::size + column];
}

const NoiseGrid &GeneratedRaceGround()
{
    static NoiseGrid grid = []
    {
        NoiseGrid g;
        g.seed = raceGround.seed;
        GenerateNoiseGrid(g);
        return g;
    }();
    return grid;
}

TEST(NoiseGridTest, RaceGroundSeedAndStartsBlack)
{
    EXPECT_EQ(raceGround.seed, -1412567296);
    for (uint8_t shade : raceGround.shades)
    {
        ASSERT_EQ(shade, 0);
    }
}

TEST(NoiseGridTest, OriginSamplesZeroNoise)
{
    EXPECT_EQ(Shade(GeneratedRaceGround(), 0, 0), 127);
}

TEST(NoiseGridTest, SameSeedSameGridOtherSeedOtherGrid)
{
    NoiseGrid again;
    again.seed = raceGround.seed;
    GenerateNoiseGrid(again);
    EXPECT_EQ(again.shades, GeneratedRaceGround().shades);

    NoiseGrid other;
    other.seed = 1;
    GenerateNoiseGrid(other);
    EXPECT_NE(other.shades, GeneratedRaceGround().shades);
    // Generating another seed in between leaves no trace in the next grid.
    GenerateNoiseGrid(again);
    EXPECT_EQ(again.shades, GeneratedRaceGround().shades);
}

// Pinned values of the race ground: a change of the noise library, its parameters or the
// sampling shows here, and with it a different-looking ground in every race.
TEST(NoiseGridTest, RaceGroundIsPinned)
{
    const NoiseGrid &grid = GeneratedRaceGround();
    EXPECT_EQ(Fnv1a(grid), 14416022388600403620ull);
    EXPECT_EQ(Shade(grid, 0, 1), 118);
    EXPECT_EQ(Shade(grid, 100, 200), 127);
    EXPECT_EQ(Shade(grid, 254, 254), 126);
    // Noise outside [-1, 1] wraps round: -1.1445 gives -18, kept as 238; 1.0093 gives 256, kept as 0.
    EXPECT_EQ(Shade(grid, 0, 31), 238);
    EXPECT_EQ(Shade(grid, 1, 51), 0);
}

TEST(NoiseGridTest, TilePositionsFollowTheTruck)
{
    const Vector2 truck = {114.6f, 198.4f};
    Rectangle middle = NoiseTileRect(127, 127, truck);
    EXPECT_FLOAT_EQ(middle.x, 106.6f);
    EXPECT_FLOAT_EQ(middle.y, 190.4f);
    EXPECT_EQ(middle.width, 16.0f);
    EXPECT_EQ(middle.height, 16.0f);
    Rectangle corner = NoiseTileRect(0, 0, truck);
    EXPECT_FLOAT_EQ(corner.x, -1925.4f);
    EXPECT_FLOAT_EQ(corner.y, -1841.6f);
    Rectangle last = NoiseTileRect(254, 254, truck);
    EXPECT_FLOAT_EQ(last.x + last.width, 114.6f + 2040.0f);
    EXPECT_FLOAT_EQ(last.y + last.height, 198.4f + 2040.0f);
    // Moving the truck by (dx, dy) moves every tile by (dx, dy).
    Rectangle moved = NoiseTileRect(127, 127, {truck.x + 3.0f, truck.y - 5.0f});
    EXPECT_FLOAT_EQ(moved.x, 109.6f);
    EXPECT_FLOAT_EQ(moved.y, 185.4f);
}

TEST(NoiseGridTest, VisibleRangeIsSmallAndClampedToTheGrid)
{
    NoiseTileRange range = VisibleNoiseTiles({114.6f, 198.4f});
    EXPECT_LE(range.endColumn - range.firstColumn, 19);
    EXPECT_LE(range.endRow - range.firstRow, 18);
    EXPECT_GE(range.endColumn - range.firstColumn, 17);
    EXPECT_GE(range.endRow - range.firstRow, 16);

    // Tiles aligned with the screen's edges: exactly the 16 x 15 tiles that cover it.
    NoiseTileRange aligned = VisibleNoiseTiles({8.0f, 8.0f});
    EXPECT_EQ(aligned.endColumn - aligned.firstColumn, 16);
    EXPECT_EQ(aligned.endRow - aligned.firstRow, 15);
    EXPECT_EQ(NoiseTileRect(aligned.firstRow, aligned.firstColumn, {8.0f, 8.0f}).x, 0.0f);
    EXPECT_EQ(NoiseTileRect(aligned.firstRow, aligned.firstColumn, {8.0f, 8.0f}).y, 0.0f);

    NoiseTileRange far = VisibleNoiseTiles({100000.0f, -100000.0f});
    EXPECT_EQ(far.endColumn - far.firstColumn, 0);
    EXPECT_EQ(far.endRow - far.firstRow, 0);
    EXPECT_GE(far.firstColumn, 0);
    EXPECT_LE(far.endRow, NoiseGrid::size);

    NoiseTileRange all = AllNoiseTiles();
    EXPECT_EQ(all.firstRow, 0);
    EXPECT_EQ(all.endRow, 255);
    EXPECT_EQ(all.firstColumn, 0);
    EXPECT_EQ(all.endColumn, 255);
}

// Drawing tests: a test sheet registered as sprite 1, whose cell at (8, 0) holds a different
// colour in every texel, so a shifted or mis-cut tile shows in the pixels.
class NoiseDrawingTest : public ::testing::Test
{
protected:
    static Color Texel(int x, int y)
    {
        return {static_cast<unsigned char>(40 + 25 * x), static_cast<unsigned char>(40 + 25 * y),
                static_cast<unsigned char>(200 - 10 * (x + y)), 255};
    }

    static void SetUpTestSuite()
    {
        EnsureGlContext();
    }

    void SetUp() override
    {
        Image sheet = GenImageColor(40, 40, {255, 0, 255, 255});
        for (int y = 0; y < 8; y++)
        {
            for (int x = 0; x < 8; x++)
            {
                ImageDrawPixel(&sheet, 8 + x, y, Texel(x, y));
            }
        }
        spriteRegistry.emplace(new Texture2D(LoadTextureFromImage(sheet)), 1);
        UnloadImage(sheet);
        game.screen = ScreenState::Race;
    }

    // Draws the grid as the race frame does and reads the picture back, top row first.
    static Image Render(const NoiseGrid &grid, Vector2 truckPos, bool culled)
    {
        game.truckPos = truckPos;
        const SeamGuard culling = SetNoiseGroundCulling(culled);
        DrawVirtualScreen(raceBackground, [&grid] { DrawNoiseGround(grid); });
        return ReadVirtualScreen();
    }
};

void ExpectColor(Image &image, int x, int y, Color expected)
{
    Color actual = GetImageColor(image, x, y);
    EXPECT_EQ(actual.r, expected.r) << "at (" << x << ", " << y << ")";
    EXPECT_EQ(actual.g, expected.g) << "at (" << x << ", " << y << ")";
    EXPECT_EQ(actual.b, expected.b) << "at (" << x << ", " << y << ")";
}

TEST_F(NoiseDrawingTest, TileLandsWhereTheTruckPutsIt)
{
    NoiseGrid grid;
    grid.shades[127 * NoiseGrid::size + 127] = 255;
    Image image = Render(grid, {114.6f, 198.4f}, true);
    // Row 127, column 127 covers (106.6, 190.4) to (122.6, 206.4); its neighbours are black.
    ExpectColor(image, 107, 191, Texel(0, 0));
    ExpectColor(image, 121, 204, Texel(7, 7));
    ExpectColor(image, 105, 198, BLACK);
    ExpectColor(image, 123, 198, BLACK);
    ExpectColor(image, 114, 189, BLACK);
    ExpectColor(image, 114, 207, BLACK);
    UnloadImage(image);
}

TEST_F(NoiseDrawingTest, ShadeTintsTheSprite)
{
    NoiseGrid grid;
    grid.shades[128 * NoiseGrid::size + 128] = 255;
    grid.shades[128 * NoiseGrid::size + 129] = 128;
    // With the truck at the origin, row 128 and column 128 start at (8, 8).
    Image image = Render(grid, {0.0f, 0.0f}, true);
    for (int ty = 0; ty < 8; ty++)
    {
        for (int tx = 0; tx < 8; tx++)
        {
            // Each texel of the 8 x 8 cell covers 2 x 2 pixels of the 16 x 16 tile.
            ExpectColor(image, 8 + 2 * tx, 8 + 2 * ty, Texel(tx, ty));
            ExpectColor(image, 9 + 2 * tx, 9 + 2 * ty, Texel(tx, ty));
        }
    }
    Color full = Texel(3, 5);
    Color half = GetImageColor(image, 24 + 6, 8 + 10);
    EXPECT_NEAR(half.r, full.r * 128 / 255, 1);
    EXPECT_NEAR(half.g, full.g * 128 / 255, 1);
    EXPECT_NEAR(half.b, full.b * 128 / 255, 1);
    UnloadImage(image);
}

TEST_F(NoiseDrawingTest, SeeThroughTexelsOfTheTileShowTheBackground)
{
    // The test sheet once more, with texel (3, 5) of the ground cell half transparent.
    Texture2D *opaque = FindSpriteTexture(1);
    ASSERT_NE(opaque, nullptr);
    Image sheet = LoadImageFromTexture(*opaque);
    ImageFormat(&sheet, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    const Color texel = Texel(3, 5);
    ImageDrawPixel(&sheet, 8 + 3, 5, {texel.r, texel.g, texel.b, 128});
    Texture2D *seeThrough = new Texture2D(LoadTextureFromImage(sheet));
    UnloadImage(sheet);
    spriteRegistry.erase(opaque);
    spriteRegistry.emplace(seeThrough, 1);

    NoiseGrid grid;
    grid.shades[128 * NoiseGrid::size + 128] = 255;
    Image image = Render(grid, {0.0f, 0.0f}, true);
    spriteRegistry.erase(seeThrough);
    spriteRegistry.emplace(opaque, 1);
    UnloadTexture(*seeThrough);
    delete seeThrough;

    // Row 128 and column 128 start at (8, 8); each texel covers 2 x 2 pixels.
    const Color blended = GetImageColor(image, 8 + 6, 8 + 10);
    EXPECT_NEAR(blended.r, (texel.r * 128 + raceBackground.r * 127) / 255, 1);
    EXPECT_NEAR(blended.g, (texel.g * 128 + raceBackground.g * 127) / 255, 1);
    EXPECT_NEAR(blended.b, (texel.b * 128 + raceBackground.b * 127) / 255, 1);
    ExpectColor(image, 8 + 4, 8 + 10, Texel(2, 5));
    UnloadImage(image);

    // The opaque sheet is back: the same texel covers the background again.
    Image again = Render(grid, {0.0f, 0.0f}, true);
    ExpectColor(again, 8 + 6, 8 + 10, texel);
    UnloadImage(again);
}

TEST_F(NoiseDrawingTest, CulledAndFullDrawingGiveTheSamePicture)
{
    const NoiseGrid &grid = GeneratedRaceGround();
    // How much of the screen the tiles cover, counting the pixels whose centre they cover: the
    // ground spans truckPos - 2040 to truckPos + 2040 each way.
    enum class Cover
    {
        Whole,
        Part,
        None,
    };
    struct Case
    {
        Vector2 pos;
        Cover cover;
    };
    const std::vector<Case> cases = {
        {{114.6f, 198.4f}, Cover::Whole},
        {{0.0f, 0.0f}, Cover::Whole},
        {{0.5f, 0.5f}, Cover::Whole},
        {{-0.4999f, 7.5001f}, Cover::Whole},
        {{-1784.0f, -1800.0f}, Cover::Whole},
        {{2040.0f, 2040.0f}, Cover::Whole},
        {{2040.4f, 0.0f}, Cover::Whole},
        {{2039.6f, 2040.2f}, Cover::Whole},
        {{1234.567f, -987.65f}, Cover::Whole},
        {{2040.6f, 0.0f}, Cover::Part},
        {{-1784.3f, -1800.7f}, Cover::Part},
        {{-1790.25f, 1000.75f}, Cover::Part},
        {{2047.9f, -1807.1f}, Cover::Part},
        {{-1911.999f, 15.001f}, Cover::Part},
        {{-2290.0f, 0.0f}, Cover::None},
        {{2295.9f, 2279.9f}, Cover::None},
        // Tile edges exactly on the screen's edges: the tiles beside them cover no pixel.
        {{8.0f, 8.0f}, Cover::Whole},
        {{-8.0f, 24.0f}, Cover::Whole},
    };
    for (const Case &c : cases)
    {
        Vector2 pos = c.pos;
        SCOPED_TRACE(::testing::Message() << "truckPos (" << pos.x << ", " << pos.y << ")");
        Image full = Render(grid, pos, false);
        Image culled = Render(grid, pos, true);
        const Color *a = static_cast<const Color *>(full.data);
        const Color *b = static_cast<const Color *>(culled.data);
        int differing = 0;
        int ground = 0;
        for (int i = 0; i < full.width * full.height; i++)
        {
            differing += (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a);
            ground +=
                (a[i].r != raceBackground.r || a[i].g != raceBackground.g || a[i].b != raceBackground.b);
        }
        EXPECT_EQ(differing, 0);
        const int screen = full.width * full.height;
        if (c.cover == Cover::Whole)
        {
            EXPECT_EQ(ground, screen) << "the ground covers the whole screen";
        }
        else if (c.cover == Cover::Part)
        {
            EXPECT_GT(ground, 0) << "the ground covers part of the screen";
            EXPECT_LT(ground, screen) << "the background shows at the uncovered edge";
        }
        else
        {
            EXPECT_EQ(ground, 0) << "the ground lies wholly off the screen";
        }
        UnloadImage(full);
        UnloadImage(culled);
    }
}

TEST_F(NoiseDrawingTest, WithoutTheTileSpriteNothingIsDrawn)
{
    auto entry = spriteRegistry.begin();
    while (entry != spriteRegistry.end() && entry->second != 1)
    {
        ++entry;
    }
    ASSERT_NE(entry, spriteRegistry.end());
    Texture2D *texture = entry->first;
    spriteRegistry.erase(entry);
    Image image = Render(GeneratedRaceGround(), {114.6f, 198.4f}, true);
    EXPECT_EQ(DrawNoiseTiles(GeneratedRaceGround(), AllNoiseTiles()), 0);
    spriteRegistry.emplace(texture, 1);
    ExpectColor(image, 128, 120, raceBackground);
    UnloadImage(image);
}
} // namespace
