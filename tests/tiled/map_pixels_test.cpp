#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/noise_ground.h"
#include "race/noise_ground_testing.h"
#include "raylib.h"
#include "sprites/sprite_registry.h"
#include "state/game_state.h"
#include "support/gl_context.h"
#include "tiled/map_model.h"
#include "tiled/map_renderer.h"
#include "tiled/map_renderer_testing.h"
#include "tiled/tmx_reader.h"

using RayTiled::tiledMap;

namespace
{

const Color background = {10, 200, 30, 255};

// What the drawing leaves in a virtual screen, read back as pixels.
Image RenderScreen(Camera2D camera, const std::function<void()> &draw)
{
    RenderTexture2D target = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
    BeginTextureMode(target);
    ClearBackground(background);
    BeginMode2D(camera);
    draw();
    EndMode2D();
    EndTextureMode();
    Image image = LoadImageFromTexture(target.texture);
    // Render textures are stored bottom row first.
    ImageFlipVertical(&image);
    UnloadRenderTexture(target);
    return image;
}

bool SamePixels(const Image &a, const Image &b)
{
    return a.width == b.width && a.height == b.height && a.format == b.format &&
           std::memcmp(a.data, b.data, size_t(GetPixelDataSize(a.width, a.height, a.format))) == 0;
}

// The frame as a walk over every declared cell of every drawn layer would leave it.
void DrawMapFullWalk()
{
    const Vector2 offset = {128.0f - game.truckPos.x, 120.0f - game.truckPos.y};
    for (const auto &layer : tiledMap.layers)
    {
        if (layer->type != RayTiled::LayerType::Tile || (layer->id == 3 && !game.debugView))
        {
            continue;
        }
        const auto &tileLayer = static_cast<const RayTiled::TileLayer &>(*layer);
        RayTiled::DrawTileCells(tileLayer, offset, RayTiled::AllCells(tileLayer));
    }
}

// Race frames drawn for real. The map starts empty.
class RacePixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGlContext();
        game.screen = ScreenState::Race;
        RayTiled::mapCamera = &game.camera;
    }
};

// The shipped circuit.
class MapPixels : public RacePixels
{
protected:
    void SetUp() override
    {
        RacePixels::SetUp();
        ASSERT_TRUE(RayTiled::LoadMap(&game.camera));
    }
};

} // namespace

TEST_F(MapPixels, CulledFramesMatchTheFullWalkOnTheShippedMap)
{
    Image empty = RenderScreen(game.camera, [] {});
    int framesWithRoad = 0;
    for (const bool debugView : {false, true})
    {
        game.debugView = debugView;
        for (float x = -1700.0f; x <= 450.0f; x += 97.0f)
        {
            for (float y = -500.0f; y <= 450.0f; y += 83.0f)
            {
                game.truckPos = {x, y};
                Image culled = RenderScreen(game.camera, [] { ASSERT_TRUE(RayTiled::DrawMap()); });
                Image full = RenderScreen(game.camera, DrawMapFullWalk);
                EXPECT_TRUE(SamePixels(culled, full)) << x << ", " << y << (debugView ? " debug" : "");
                framesWithRoad += !SamePixels(culled, empty);
                UnloadImage(culled);
                UnloadImage(full);
            }
        }
    }
    UnloadImage(empty);
    // The comparison means something only where the map shows.
    EXPECT_GT(framesWithRoad, 40);
}

TEST_F(MapPixels, CulledFramesMatchWithTurnedAndMirroredTiles)
{
    // The road tileset under a layer of every flip combination, tiles turned out of their
    // cells included, and of cells that are not square.
    Image empty = RenderScreen(game.camera, [] {});
    for (const Vector2 tileSize : {Vector2{16, 16}, Vector2{24, 10}, Vector2{9, 21}})
    {
        int framesDrawn = 0;
        int frames = 0;
        RayTiled::TileLayer layer;
        layer.width = 40;
        layer.height = 36;
        layer.tileWidth = tileSize.x;
        layer.tileHeight = tileSize.y;
        for (int i = 0; i < 40 * 36; i++)
        {
            layer.cells.push_back({uint16_t(1 + i * 5 % 80), uint8_t((i * 3 % 8) * 2), 0});
        }
        for (float x = -300.0f; x <= 700.0f; x += 61.5f)
        {
            for (float y = -300.0f; y <= 600.0f; y += 53.25f)
            {
                const Vector2 offset = {x, y};
                Image culled = RenderScreen(game.camera, [&] { RayTiled::DrawTileLayer(layer, offset); });
                Image full = RenderScreen(
                    game.camera, [&] { RayTiled::DrawTileCells(layer, offset, RayTiled::AllCells(layer)); });
                EXPECT_TRUE(SamePixels(culled, full))
                    << tileSize.x << " x " << tileSize.y << " at " << x << ", " << y;
                framesDrawn += !SamePixels(culled, empty);
                frames++;
                UnloadImage(culled);
                UnloadImage(full);
            }
        }
        // The comparisons mean something only where tiles were drawn: in more than a third of
        // the frames.
        EXPECT_GT(framesDrawn, frames / 3) << tileSize.x << " x " << tileSize.y;
    }
    UnloadImage(empty);
}

TEST_F(MapPixels, FlipBitsMirrorAndTurnTheTileAsTiledShowsIt)
{
    // A tile whose picture has no symmetry: the left end of the start box.
    const RayTiled::TileLayer &startLine = static_cast<const RayTiled::TileLayer &>(*tiledMap.layers.at(1));
    const RayTiled::TileCell boxCorner = startLine.cells.at(1 * 112 + 7);
    ASSERT_NE(boxCorner.gid, 0);
    const RayTiled::TilesetInfo *tileset = RayTiled::FindTileset(boxCorner.gid);
    ASSERT_NE(tileset, nullptr);
    Image sheet = LoadImage("assets/map_road.png");
    ImageFormat(&sheet, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    Image tile = ImageFromImage(sheet, tileset->tiles[boxCorner.gid - tileset->firstGid]);
    struct Case
    {
        uint8_t flags;
        std::function<void(Image *)> transform;
        int top; // where the picture starts, relative to the cell
    };
    const std::vector<Case> cases = {
        {0, [](Image *) {}, 0},
        {4, ImageFlipHorizontal, 0},
        {2, ImageFlipVertical, 0},
        {6, [](Image *image) { ImageFlipHorizontal(image), ImageFlipVertical(image); }, 0},
        // Turned -90 degrees about the cell's top-left corner: the picture sits one tile higher.
        {8, ImageRotateCCW, -16},
    };
    for (const Case &c : cases)
    {
        RayTiled::TileLayer layer;
        layer.width = 1;
        layer.height = 1;
        layer.tileWidth = 16;
        layer.tileHeight = 16;
        layer.cells.push_back({boxCorner.gid, c.flags, 0});
        // The cell's top-left corner lands on (100, 100).
        Image screen = RenderScreen(game.camera, [&] { RayTiled::DrawTileLayer(layer, {-100.0f, -100.0f}); });
        Image expected = ImageCopy(tile);
        c.transform(&expected);
        bool same = true;
        for (int y = 0; y < 16; y++)
        {
            for (int x = 0; x < 16; x++)
            {
                const Color want = GetImageColor(expected, x, y);
                const Color got = GetImageColor(screen, 100 + x, 100 + c.top + y);
                const Color shown = want.a == 0 ? background : want;
                same = same && got.r == shown.r && got.g == shown.g && got.b == shown.b;
            }
        }
        EXPECT_TRUE(same) << "flags " << int(c.flags);
        UnloadImage(expected);
        UnloadImage(screen);
    }
    UnloadImage(tile);
    UnloadImage(sheet);
}

namespace
{

// Tile i of a tileset made here is one solid colour, a shade of red in the lower tileset and
// of blue in the upper one.
Color TileColor(bool upper, int tile)
{
    const unsigned char shade = (unsigned char)(60 + 24 * tile);
    return upper ? Color{0, shade, 230, 255} : Color{230, shade, 0, 255};
}

void AddSolidTileset(uint16_t firstGid, bool upper, int tileCount)
{
    Image sheet = GenImageColor(16 * tileCount, 16, BLANK);
    RayTiled::TilesetInfo &tileset = tiledMap.tilesets[firstGid];
    tileset.firstGid = firstGid;
    for (int i = 0; i < tileCount; i++)
    {
        ImageDrawRectangle(&sheet, 16 * i, 0, 16, 16, TileColor(upper, i));
        tileset.tiles.push_back({16.0f * float(i), 0.0f, 16.0f, 16.0f});
    }
    tileset.texture = LoadTextureFromImage(sheet);
    UnloadImage(sheet);
}

bool SameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

class OverlappingTilesetPixels : public RacePixels
{
};

} // namespace

TEST_F(OverlappingTilesetPixels, CulledFramesMatchTheFullWalk)
{
    // Gids 1 to 8 in the lower tileset, 5 to 12 in the upper one, as Tiled saves a tileset
    // grown after the next one was added. Off-screen cells of gids only the upper one holds
    // come before on-screen cells of gids both hold, so a lookup that remembered its last
    // answer would pick the tileset by the walk.
    AddSolidTileset(1, false, 8);
    AddSolidTileset(5, true, 8);
    auto layer = std::make_unique<RayTiled::TileLayer>();
    layer->id = 1;
    layer->width = 60;
    layer->height = 50;
    layer->tileWidth = 16;
    layer->tileHeight = 16;
    for (int i = 0; i < 60 * 50; i++)
    {
        layer->cells.push_back({uint16_t(1 + (i * 7 + i / 60) % 12), 0, 0});
    }
    const RayTiled::TileLayer &cells = *layer;
    tiledMap.layers.push_back(std::move(layer));

    Image empty = RenderScreen(game.camera, [] {});
    int framesDrawn = 0;
    int overlapCellsChecked = 0;
    // The screen shows map pixels from (128 - x, 120 - y) on: these frames show parts of the
    // 960 x 800 map, its edges included.
    for (float x = -800.0f; x <= 350.0f; x += 89.0f)
    {
        for (float y = -650.0f; y <= 340.0f; y += 71.5f)
        {
            game.truckPos = {x, y};
            Image culled = RenderScreen(game.camera, [] { ASSERT_TRUE(RayTiled::DrawMap()); });
            Image full = RenderScreen(game.camera, DrawMapFullWalk);
            EXPECT_TRUE(SamePixels(culled, full)) << x << ", " << y;
            framesDrawn += !SamePixels(culled, empty);
            // The centre pixel of each cell on screen whose gid both tilesets hold shows the
            // upper tileset's tile.
            const Vector2 offset = {128.0f - x, 120.0f - y};
            for (int row = 0; row < 50; row++)
            {
                for (int column = 0; column < 60; column++)
                {
                    const int px = int(float(column) * 16.0f - offset.x) + 8;
                    const int py = int(float(row) * 16.0f - offset.y) + 8;
                    const uint16_t gid = cells.cells[size_t(row * 60 + column)].gid;
                    if (gid < 5 || gid > 8 || px < 0 || px >= culled.width || py < 0 || py >= culled.height)
                    {
                        continue;
                    }
                    EXPECT_TRUE(SameColor(GetImageColor(culled, px, py), TileColor(true, gid - 5)))
                        << "gid " << gid << " at " << column << ", " << row;
                    overlapCellsChecked++;
                }
            }
            UnloadImage(culled);
            UnloadImage(full);
        }
    }
    UnloadImage(empty);
    // The comparisons mean something only where tiles were drawn.
    EXPECT_GT(framesDrawn, 150);
    EXPECT_GT(overlapCellsChecked, 1000);
}

namespace
{

// Counts the visible ground tiles that the map hides, without drawing.
int HiddenGroundTiles()
{
    const NoiseTileRange range = VisibleNoiseTiles(game.truckPos);
    int hidden = 0;
    for (int row = range.firstRow; row < range.endRow; row++)
    {
        for (int column = range.firstColumn; column < range.endColumn; column++)
        {
            hidden += RayTiled::MapCoversOpaquely(NoiseTileRect(row, column, game.truckPos));
        }
    }
    return hidden;
}

// The ground under the map, as the race frame draws both: once with every visible ground tile,
// once leaving out those the map covers. The pictures must be the same pixel for pixel.
bool GroundLeftOutUnseen()
{
    const auto drawRace = []
    {
        DrawNoiseGround(raceGround);
        RayTiled::DrawMap();
    };
    Image every = {};
    {
        const SeamGuard everyTile = SetGroundCoverTest([](Rectangle) { return false; });
        every = RenderScreen(game.camera, drawRace);
    }
    Image some = RenderScreen(game.camera, drawRace);
    const bool same = SamePixels(every, some);
    UnloadImage(every);
    UnloadImage(some);
    return same;
}

// The race ground with its real tile sprite under a map.
class GroundUnderMap : public RacePixels
{
protected:
    static void SetUpTestSuite()
    {
        GenerateNoiseGrid(generated);
    }
    void SetUp() override
    {
        RacePixels::SetUp();
        raceGround = generated;
        LoadSprite(1);
        ASSERT_NE(FindSpriteTexture(1), nullptr);
    }

    // The race's ground, generated once for the suite.
    static inline NoiseGrid generated = {{}, raceGroundSeed};
};

} // namespace

TEST_F(GroundUnderMap, GroundUnderTheShippedRoadIsLeftOutUnseen)
{
    ASSERT_TRUE(RayTiled::LoadMap(&game.camera));
    int framesWithHiddenGround = 0;
    for (const bool debugView : {false, true})
    {
        game.debugView = debugView;
        for (float x = -1700.0f; x <= 450.0f; x += 97.3f)
        {
            for (float y = -500.0f; y <= 450.0f; y += 83.7f)
            {
                game.truckPos = {x, y};
                EXPECT_TRUE(GroundLeftOutUnseen()) << x << ", " << y << (debugView ? " debug" : "");
                framesWithHiddenGround += HiddenGroundTiles() > 0;
            }
        }
    }
    // The comparison means something only where ground was left out.
    EXPECT_GT(framesWithHiddenGround, 40);
}

TEST_F(GroundUnderMap, OnlyCellsThatPaintEveryPixelHideTheGround)
{
    // Tile 1 is opaque; tile 2 has one see-through texel; tile 3 is opaque but sampled from
    // half a texel on; tile 4 reaches past the sheet's edge. Cells of tile 1 also come flipped
    // every way, turned ones reaching out of their cells.
    Image sheet = GenImageColor(64, 16, {200, 40, 40, 255});
    ImageDrawPixel(&sheet, 16 + 7, 9, BLANK);
    RayTiled::TilesetInfo &tileset = tiledMap.tilesets[1];
    tileset.firstGid = 1;
    tileset.tiles = {{0, 0, 16, 16}, {16, 0, 16, 16}, {32.5f, 0, 16, 16}, {56, 0, 16, 16}};
    tileset.texture = LoadTextureFromImage(sheet);
    UnloadImage(sheet);
    struct Case
    {
        const char *name;
        uint16_t gid;
        uint8_t flags;
        bool hides;
    };
    const Case cases[] = {
        {"opaque", 1, 0, true},
        {"one see-through texel", 2, 0, false},
        {"between texels", 3, 0, false},
        {"past the edge", 4, 0, false},
        {"mirrored", 1, RayTiled::flipHorizontal, false},
        {"turned", 1, RayTiled::flipDiagonal, false},
        {"turned and flipped", 1, RayTiled::flipDiagonal | RayTiled::flipVertical, false},
    };
    for (const Vector2 tileSize : {Vector2{16, 16}, Vector2{24, 10}})
    {
        for (const Case &c : cases)
        {
            tiledMap.layers.clear();
            auto layer = std::make_unique<RayTiled::TileLayer>();
            layer->id = 1;
            layer->width = 30;
            layer->height = 40;
            layer->tileWidth = tileSize.x;
            layer->tileHeight = tileSize.y;
            // A solid block with a ring of empty cells, so its edges show too.
            for (int row = 0; row < 40; row++)
            {
                for (int column = 0; column < 30; column++)
                {
                    const bool inside = row > 2 && row < 37 && column > 2 && column < 27;
                    layer->cells.push_back({inside ? c.gid : uint16_t(0), inside ? c.flags : uint8_t(0), 0});
                }
            }
            tiledMap.layers.push_back(std::move(layer));
            int hidden = 0;
            for (float x = -500.0f; x <= 250.0f; x += 57.3f)
            {
                for (float y = -250.0f; y <= 250.0f; y += 61.9f)
                {
                    game.truckPos = {x, y};
                    EXPECT_TRUE(GroundLeftOutUnseen())
                        << c.name << ", " << tileSize.x << " x " << tileSize.y << " at " << x << ", " << y;
                    hidden += HiddenGroundTiles();
                }
            }
            EXPECT_EQ(hidden > 0, c.hides) << c.name << ", " << tileSize.x << " x " << tileSize.y;
        }
    }
}

TEST_F(GroundUnderMap, NothingIsHiddenOffTheRaceOrWithoutACamera)
{
    ASSERT_TRUE(RayTiled::LoadMap(&game.camera));
    // Over the middle of the road's top straight.
    game.truckPos = {-300.0f, 180.0f};
    ASSERT_GT(HiddenGroundTiles(), 0);
    game.screen = ScreenState::Title;
    EXPECT_EQ(HiddenGroundTiles(), 0);
    game.screen = ScreenState::Race;
    RayTiled::mapCamera = nullptr;
    EXPECT_EQ(HiddenGroundTiles(), 0);
}
