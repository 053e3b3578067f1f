#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "state/game_state.h"
#include "support/gl_context.h"
#include "tiled/map_files.h"
#include "tiled/map_model.h"
#include "tiled/map_renderer.h"
#include "tiled/map_renderer_testing.h"
#include "tiled/tmx_reader.h"

using RayTiled::TileCell;
using RayTiled::tiledMap;

namespace
{

struct DrawCall
{
    unsigned textureId;
    Rectangle source;
    Rectangle dest;
    Vector2 origin;
    float rotation;
    Color tint;
};

std::vector<DrawCall> drawCalls;

void RecordDraw(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation,
                Color tint)
{
    drawCalls.push_back({texture.id, source, dest, origin, rotation, tint});
}

bool SameDraw(const DrawCall &a, const DrawCall &b)
{
    return a.textureId == b.textureId && a.source.x == b.source.x && a.source.y == b.source.y &&
           a.source.width == b.source.width && a.source.height == b.source.height && a.dest.x == b.dest.x &&
           a.dest.y == b.dest.y && a.dest.width == b.dest.width && a.dest.height == b.dest.height &&
           a.rotation == b.rotation;
}

// Whether the picture of a draw covers any part of the 256 x 240 screen, from the corners
// DrawTexturePro computes (independent of the renderer's own reasoning).
bool ReachesScreen(const DrawCall &call)
{
    const float w = std::fabs(call.dest.width);
    const float h = std::fabs(call.dest.height);
    const float s = std::sin(call.rotation * DEG2RAD);
    const float c = std::cos(call.rotation * DEG2RAD);
    const Vector2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    float left = 1e30f, right = -1e30f, top = 1e30f, bottom = -1e30f;
    for (const Vector2 &corner : corners)
    {
        const float x = call.dest.x + corner.x * c - corner.y * s;
        const float y = call.dest.y + corner.x * s + corner.y * c;
        left = std::fmin(left, x);
        right = std::fmax(right, x);
        top = std::fmin(top, y);
        bottom = std::fmax(bottom, y);
    }
    return right > 0.0f && left < 256.0f && bottom > 0.0f && top < 240.0f && right > left && bottom > top;
}

// A tileset of the given first gid whose tile i has the source rectangle (16 i, 0, 16, 16).
RayTiled::TilesetInfo &AddTileset(uint16_t firstGid, int tileCount, unsigned textureId)
{
    RayTiled::TilesetInfo &tileset = tiledMap.tilesets[firstGid];
    tileset.firstGid = firstGid;
    tileset.texture.id = textureId;
    tileset.texture.width = 16 * tileCount;
    tileset.texture.height = 16;
    for (int i = 0; i < tileCount; i++)
    {
        tileset.tiles.push_back({16.0f * float(i), 0.0f, 16.0f, 16.0f});
    }
    return tileset;
}

RayTiled::TileLayer &AddLayer(int id, float width, float height, float tileWidth = 16.0f,
                              float tileHeight = 16.0f)
{
    auto layer = std::make_unique<RayTiled::TileLayer>();
    layer->id = id;
    layer->width = width;
    layer->height = height;
    layer->tileWidth = tileWidth;
    layer->tileHeight = tileHeight;
    RayTiled::TileLayer &added = *layer;
    tiledMap.layers.push_back(std::move(layer));
    return added;
}

// The draws a walk makes, kept when their picture reaches the screen.
template <typename Walk> std::vector<DrawCall> DrawsOnScreen(Walk walk)
{
    drawCalls.clear();
    walk();
    std::vector<DrawCall> visible;
    for (const DrawCall &call : drawCalls)
    {
        if (ReachesScreen(call))
        {
            visible.push_back(call);
        }
    }
    drawCalls.clear();
    return visible;
}

// Every draw of a walk over all declared cells.
std::vector<DrawCall> FullWalkOnScreen(const RayTiled::TileLayer &layer, Vector2 offset)
{
    return DrawsOnScreen([&] { RayTiled::DrawTileCells(layer, offset, RayTiled::AllCells(layer)); });
}

std::vector<DrawCall> CulledOnScreen(const RayTiled::TileLayer &layer, Vector2 offset)
{
    return DrawsOnScreen([&] { RayTiled::DrawTileLayer(layer, offset); });
}

class MapRenderer : public MapFilesTest
{
protected:
    void SetUp() override
    {
        game.screen = ScreenState::Race;
        drawCalls.clear();
        RayTiled::mapCamera = &camera;
    }

    SeamGuard recordedDraws = RayTiled::SetTileDrawFunction(RecordDraw);
};

} // namespace

TEST_F(MapRenderer, DrawsEachCellAtItsPlaceAroundTheTruck)
{
    AddTileset(1, 4, 7);
    RayTiled::TileLayer &layer = AddLayer(1, 5, 8);
    layer.cells.resize(40);
    layer.cells[1 * 5 + 2].gid = 3;
    layer.cells[6 * 5 + 2].gid = 2;
    game.truckPos = {100.0f, 50.0f};
    // The offset is (128 - 100, 120 - 50) = (28, 70).
    const Vector2 offset = {28.0f, 70.0f};

    // A walk over every cell puts column 2, row 1 at (4, -54), above the screen.
    RayTiled::DrawTileCells(layer, offset, RayTiled::AllCells(layer));
    ASSERT_EQ(drawCalls.size(), 2u);
    EXPECT_EQ(drawCalls[0].dest.x, 4.0f);
    EXPECT_EQ(drawCalls[0].dest.y, -54.0f);
    EXPECT_EQ(drawCalls[0].source.x, 32.0f);
    drawCalls.clear();

    // The frame draws only column 2, row 6, at (4, 26).
    EXPECT_TRUE(RayTiled::DrawMap());
    ASSERT_EQ(drawCalls.size(), 1u);
    const DrawCall &call = drawCalls[0];
    EXPECT_EQ(call.textureId, 7u);
    EXPECT_EQ(call.dest.x, 4.0f);
    EXPECT_EQ(call.dest.y, 26.0f);
    EXPECT_EQ(call.dest.width, 16.0f);
    EXPECT_EQ(call.dest.height, 16.0f);
    EXPECT_EQ(call.source.x, 16.0f);
    EXPECT_EQ(call.source.y, 0.0f);
    EXPECT_EQ(call.source.width, 16.0f);
    EXPECT_EQ(call.source.height, 16.0f);
    EXPECT_EQ(call.origin.x, 0.0f);
    EXPECT_EQ(call.origin.y, 0.0f);
    EXPECT_EQ(call.rotation, 0.0f);
    EXPECT_EQ(call.tint.r, 255);
    EXPECT_EQ(call.tint.g, 255);
    EXPECT_EQ(call.tint.b, 255);
    EXPECT_EQ(call.tint.a, 255);
}

TEST_F(MapRenderer, FlipBitsBecomeSourceSignsAndRotation)
{
    struct Case
    {
        uint8_t flags;
        float sourceWidth;
        float sourceHeight;
        float rotation;
    };
    const std::vector<Case> cases = {
        {0, 16, 16, 0},   {4, -16, 16, 0},    {2, 16, -16, 0},     {6, -16, -16, 0},
        {8, 16, 16, -90}, {12, -16, 16, -90}, {14, -16, -16, -90},
    };
    AddTileset(1, 1, 7);
    RayTiled::TileLayer &layer = AddLayer(1, 1, 1);
    layer.cells.resize(1);
    layer.cells[0].gid = 1;
    game.truckPos = {160.0f, 160.0f};
    for (const Case &c : cases)
    {
        layer.cells[0].flags = c.flags;
        drawCalls.clear();
        ASSERT_TRUE(RayTiled::DrawMap());
        ASSERT_EQ(drawCalls.size(), 1u) << int(c.flags);
        EXPECT_EQ(drawCalls[0].source.width, c.sourceWidth) << int(c.flags);
        EXPECT_EQ(drawCalls[0].source.height, c.sourceHeight) << int(c.flags);
        EXPECT_EQ(drawCalls[0].rotation, c.rotation) << int(c.flags);
        EXPECT_EQ(drawCalls[0].dest.width, 16.0f) << int(c.flags);
    }
}

TEST_F(MapRenderer, DebugLayerShowsOnlyInTheDebugView)
{
    AddTileset(1, 8, 7);
    for (int id : {1, 3, 5})
    {
        RayTiled::TileLayer &layer = AddLayer(id, 1, 1);
        layer.cells.push_back({uint16_t(id), 0, 0});
    }
    auto objects = std::make_unique<RayTiled::ObjectLayer>();
    objects->id = 3;
    tiledMap.layers.push_back(std::move(objects));
    game.truckPos = {120.0f, 110.0f};

    auto drawnSources = []
    {
        std::vector<float> sources;
        for (const DrawCall &call : drawCalls)
        {
            sources.push_back(call.source.x);
        }
        drawCalls.clear();
        return sources;
    };
    ASSERT_TRUE(RayTiled::DrawMap());
    EXPECT_EQ(drawnSources(), (std::vector<float>{0.0f, 64.0f}));
    game.debugView = true;
    ASSERT_TRUE(RayTiled::DrawMap());
    EXPECT_EQ(drawnSources(), (std::vector<float>{0.0f, 32.0f, 64.0f}));
}

TEST_F(MapRenderer, TitleScreenDrawsNothingAndNoCameraRefusesTheRace)
{
    AddTileset(1, 1, 7);
    AddLayer(1, 1, 1).cells.push_back({1, 0, 0});
    game.truckPos = {120.0f, 110.0f};
    RayTiled::mapCamera = nullptr;
    game.screen = ScreenState::Title;
    EXPECT_TRUE(RayTiled::DrawMap());
    EXPECT_TRUE(drawCalls.empty());
    game.screen = ScreenState::Race;
    EXPECT_FALSE(RayTiled::DrawMap());
    EXPECT_TRUE(drawCalls.empty());
    // A failed load still registers the camera, and an empty map draws nothing.
    EXPECT_FALSE(Load("/nowhere/map.tmx"));
    EXPECT_TRUE(RayTiled::DrawMap());
    EXPECT_TRUE(drawCalls.empty());
}

TEST_F(MapRenderer, GidsNoTilesetHoldsDrawNothing)
{
    AddTileset(1, 2, 7);
    AddTileset(10, 2, 8);
    RayTiled::TileLayer &layer = AddLayer(1, 4, 1);
    layer.cells = {{3, 0, 0}, {9, 0, 0}, {12, 0, 0}, {65535, 0, 0}};
    game.truckPos = {120.0f, 110.0f};
    ASSERT_TRUE(RayTiled::DrawMap());
    EXPECT_TRUE(drawCalls.empty());
    EXPECT_EQ(tiledMap.lastTileset, nullptr);

    // A map with layers but no tilesets keeps them and draws nothing either.
    tiledMap.tilesets.clear();
    layer.cells = {{1, 0, 0}};
    ASSERT_TRUE(RayTiled::DrawMap());
    EXPECT_TRUE(drawCalls.empty());
}

TEST_F(MapRenderer, OverlappingRangesGoToTheGreatestFirstGidWhateverWasLookedUpBefore)
{
    // 1 to 10 and 5 to 14 overlap in 5 to 10; 20 holds only 20; 22 holds 22 to 29, which the
    // tileset of 20, holding a single tile, does not reach.
    RayTiled::TilesetInfo &low = AddTileset(1, 10, 7);
    RayTiled::TilesetInfo &high = AddTileset(5, 10, 8);
    RayTiled::TilesetInfo &single = AddTileset(20, 1, 9);
    RayTiled::TilesetInfo &wide = AddTileset(22, 8, 10);
    struct Case
    {
        uint16_t gid;
        const RayTiled::TilesetInfo *tileset;
    };
    const std::vector<Case> answers = {
        {0, nullptr},  {1, &low},     {4, &low},     {5, &high},    {7, &high},  {10, &high}, {14, &high},
        {15, nullptr}, {19, nullptr}, {20, &single}, {21, nullptr}, {22, &wide}, {29, &wide}, {30, nullptr},
    };
    // Every gid is looked up after every other one, in both orders.
    for (const Case &before : answers)
    {
        for (const Case &c : answers)
        {
            RayTiled::FindTileset(before.gid);
            EXPECT_EQ(RayTiled::FindTileset(c.gid), c.tileset) << c.gid << " after " << before.gid;
            EXPECT_EQ(tiledMap.lastTileset, c.tileset) << c.gid << " after " << before.gid;
        }
    }
    // The lower tileset keeps the gids of the overlap only until a tileset above them holds them.
    high.tiles.resize(2);
    EXPECT_EQ(RayTiled::FindTileset(7), &low);
    EXPECT_EQ(RayTiled::FindTileset(6), &high);

    RayTiled::ClearMap();
    EXPECT_EQ(RayTiled::FindTileset(14), nullptr);
    EXPECT_TRUE(RayTiled::DrawMap());
    EXPECT_EQ(tiledMap.lastTileset, nullptr);
}

TEST_F(MapRenderer, DrawsOnlyTheCellsThatExist)
{
    AddTileset(1, 9, 7);
    RayTiled::TileLayer &layer = AddLayer(1, 4, 3);
    // One and a half rows of the declared three.
    for (uint16_t gid = 1; gid <= 6; gid++)
    {
        layer.cells.push_back({gid, 0, 0});
    }
    game.truckPos = {100.0f, 100.0f};
    ASSERT_TRUE(RayTiled::DrawMap());
    ASSERT_EQ(drawCalls.size(), 6u);
    EXPECT_EQ(drawCalls[5].dest.x, 16.0f - 28.0f);
    EXPECT_EQ(drawCalls[5].dest.y, 16.0f - 20.0f);

    // More cells than declared: the extra ones are never drawn.
    layer.cells.resize(20, {1, 0, 0});
    drawCalls.clear();
    ASSERT_TRUE(RayTiled::DrawMap());
    EXPECT_EQ(drawCalls.size(), 12u);
}

TEST_F(MapRenderer, HugeDeclaredLayerDrawsTheVisibleCellsThatExist)
{
    AddTileset(1, 4, 7);
    RayTiled::TileLayer &layer = AddLayer(1, 1000000.0f, 1000000.0f);
    // Three full rows and a part of the fourth; all the rest of the declared million rows is missing.
    layer.cells.resize(3 * 1000000 + 500000, {1, 0, 0});
    struct Case
    {
        const char *name;
        Vector2 truckPos;
    };
    // The screen shows map pixels from (128 - truckPos.x, 120 - truckPos.y) on.
    const std::vector<Case> cases = {
        {"top left corner", {128.0f, 120.0f}},
        {"middle of the first rows", {128.0f - 8000000.0f, 120.0f - 8.0f}},
        {"end of the partial row", {128.0f - 8000000.0f + 100.0f, 120.0f - 40.0f}},
        {"past the partial row", {128.0f - 8000100.0f, 120.0f - 40.0f}},
        {"far below the cells", {128.0f - 5000.0f, 120.0f - 8000000.0f}},
        {"bottom right corner", {128.0f - 16000000.0f + 256.0f, 120.0f - 16000000.0f + 240.0f}},
        {"outside the map", {1000.0f, 1000.0f}},
    };
    const int64_t columns = 1000000;
    for (const Case &c : cases)
    {
        game.truckPos = c.truckPos;
        drawCalls.clear();
        ASSERT_TRUE(RayTiled::DrawMap());
        // What a walk over the cells that exist would show on screen, found cell by cell.
        const Vector2 offset = {128.0f - c.truckPos.x, 120.0f - c.truckPos.y};
        size_t expected = 0;
        for (int64_t i = 0; i < int64_t(layer.cells.size()); i++)
        {
            const DrawCall call = {
                7,
                {},
                {float(i % columns) * 16.0f - offset.x, float(i / columns) * 16.0f - offset.y, 16, 16},
                {},
                0,
                WHITE};
            expected += ReachesScreen(call);
        }
        size_t onScreen = 0;
        for (const DrawCall &call : drawCalls)
        {
            onScreen += ReachesScreen(call);
        }
        EXPECT_EQ(onScreen, expected) << c.name;
        // Only a rim of one cell around the screen is drawn off it.
        EXPECT_LE(drawCalls.size(), size_t(19 * 18)) << c.name;
    }
}

TEST_F(MapRenderer, VisitsOnlyCellsNearTheScreen)
{
    RayTiled::TileLayer &layer = AddLayer(1, 400, 300);
    const RayTiled::CellRange all = RayTiled::AllCells(layer);
    EXPECT_EQ(all.endColumn, 400);
    EXPECT_EQ(all.endRow, 300);
    const RayTiled::CellRange range = RayTiled::VisibleCells(layer, {1000.0f, 2000.0f});
    // Columns 62 to 78 and rows 125 to 139 show on screen, and row 140 too when its pictures
    // are turned up out of their cells; a pixel of slack and a cell more on each side.
    EXPECT_EQ(range.firstColumn, 61);
    EXPECT_EQ(range.endColumn, 80);
    EXPECT_EQ(range.firstRow, 123);
    EXPECT_EQ(range.endRow, 143);
    const RayTiled::CellRange outside = RayTiled::VisibleCells(layer, {-1000.0f, 0.0f});
    EXPECT_EQ(outside.endColumn - outside.firstColumn, 0);
}

TEST_F(MapRenderer, CulledWalkDrawsWhatTheFullWalkShows)
{
    AddTileset(1, 8, 7);
    struct LayerCase
    {
        const char *name;
        float tileWidth;
        float tileHeight;
    };
    const std::vector<LayerCase> layers = {
        {"square tiles", 16, 16},    {"wide tiles", 24, 8},        {"tall tiles", 8, 20},
        {"mirrored sizes", -16, 12}, {"negative height", 10, -14},
    };
    for (const LayerCase &layerCase : layers)
    {
        tiledMap.layers.clear();
        RayTiled::TileLayer &layer = AddLayer(1, 60, 50, layerCase.tileWidth, layerCase.tileHeight);
        for (int i = 0; i < 60 * 50; i++)
        {
            // Every flip combination, rotated ones included, spread over the layer.
            layer.cells.push_back({uint16_t(1 + i % 8), uint8_t((i * 7 % 8) * 2), 0});
        }
        int framesDrawn = 0;
        int frames = 0;
        for (float x = -300.0f; x <= 1200.0f; x += 37.5f)
        {
            for (float y = -300.0f; y <= 1000.0f; y += 41.25f)
            {
                const Vector2 offset = {x, y};
                const std::vector<DrawCall> full = FullWalkOnScreen(layer, offset);
                const std::vector<DrawCall> culled = CulledOnScreen(layer, offset);
                framesDrawn += !culled.empty();
                frames++;
                ASSERT_EQ(culled.size(), full.size()) << layerCase.name << " at " << x << ", " << y;
                for (size_t i = 0; i < full.size(); i++)
                {
                    ASSERT_TRUE(SameDraw(culled[i], full[i])) << layerCase.name << " at " << x << ", " << y;
                }
            }
        }
        // The comparisons mean something only where cells were drawn: in more than a tenth of
        // the frames.
        EXPECT_GT(framesDrawn, frames / 10) << layerCase.name;
    }
}
