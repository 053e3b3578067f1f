// Cost of drawing the map each frame: the walk over the cells that can reach the virtual screen
// against the walk over every declared cell, on the shipped circuit and on a layer declared a
// million tiles square. The "Walk" benchmarks replace the draw call by a counter, so they time
// the renderer alone; the others draw into the virtual screen with raylib. The counter gives
// the tiles drawn per frame.
#include <vector>

#include <benchmark/benchmark.h>

#include "loaded_game.h"
#include "raylib.h"
#include "state/game_state.h"
#include "tiled/map_model.h"
#include "tiled/map_renderer.h"
#include "tiled/map_renderer_testing.h"
#include "tiled/tmx_reader.h"

namespace
{

int64_t tilesDrawn = 0;

void CountTile(Texture2D, Rectangle, Rectangle, Vector2, float, Color)
{
    tilesDrawn++;
}

// The benchmarks' window and the shipped map, loaded once for the whole run.
RenderTexture2D &MapScreen()
{
    static RenderTexture2D screen = {};
    EnsureGameWindow();
    if (screen.id == 0)
    {
        screen = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
    }
    if (RayTiled::tiledMap.layers.empty())
    {
        RayTiled::LoadMap(&game.camera);
    }
    game.screen = ScreenState::Race;
    return screen;
}

// Places around the circuit, as map pixels under the truck; the truck sits at (256, 240)
// minus them.
Vector2 TruckAlongCircuit(int64_t frame)
{
    static const Vector2 places[] = {{141, 42},   {548, 53},   {900, 100}, {1300, 304}, {1698, 428},
                                     {1400, 560}, {1072, 432}, {430, 560}, {48, 300},   {168, 39}};
    const Vector2 place = places[frame % 10];
    return {256.0f - place.x, 240.0f - place.y};
}

// The frame's map drawing as a walk over every declared cell would do it.
void DrawMapFullWalk()
{
    const Vector2 offset = {128.0f - game.truckPos.x, 120.0f - game.truckPos.y};
    for (const auto &layer : RayTiled::tiledMap.layers)
    {
        if (layer->type == RayTiled::LayerType::Tile && (layer->id != 3 || game.debugView))
        {
            const auto &tileLayer = static_cast<const RayTiled::TileLayer &>(*layer);
            RayTiled::DrawTileCells(tileLayer, offset, RayTiled::AllCells(tileLayer));
        }
    }
}

void RunShippedMap(benchmark::State &state, bool culled, bool draw)
{
    RenderTexture2D &screen = MapScreen();
    const SeamGuard tileDraws = RayTiled::SetTileDrawFunction(draw ? nullptr : CountTile);
    game.debugView = true;
    int64_t frame = 0;
    tilesDrawn = 0;
    for (auto _ : state)
    {
        game.truckPos = TruckAlongCircuit(frame++);
        if (draw)
        {
            BeginTextureMode(screen);
            BeginMode2D(game.camera);
        }
        if (culled)
        {
            benchmark::DoNotOptimize(RayTiled::DrawMap());
        }
        else
        {
            DrawMapFullWalk();
        }
        if (draw)
        {
            EndMode2D();
            EndTextureMode();
        }
    }
    if (!draw)
    {
        state.counters["tilesPerFrame"] = benchmark::Counter(double(tilesDrawn) / double(frame));
    }
    game.debugView = false;
}

void BM_ShippedMapCulledWalk(benchmark::State &state)
{
    RunShippedMap(state, true, false);
}

void BM_ShippedMapFullWalk(benchmark::State &state)
{
    RunShippedMap(state, false, false);
}

void BM_ShippedMapCulledDrawn(benchmark::State &state)
{
    RunShippedMap(state, true, true);
}

void BM_ShippedMapFullWalkDrawn(benchmark::State &state)
{
    RunShippedMap(state, false, true);
}

// A layer declared 1,000,000 x 1,000,000 tiles holding four rows of cells, seen from places
// over its cells and far beyond them.
void BM_HugeLayerCulledWalk(benchmark::State &state)
{
    MapScreen();
    const SeamGuard tileDraws = RayTiled::SetTileDrawFunction(CountTile);
    RayTiled::TileLayer layer;
    layer.width = 1000000.0f;
    layer.height = 1000000.0f;
    layer.tileWidth = 16.0f;
    layer.tileHeight = 16.0f;
    layer.cells.assign(4 * 1000000, RayTiled::TileCell{1, 0, 0});
    const Vector2 offsets[] = {
        {0, 0}, {8000000, 0}, {15999000, 20}, {4000000, 8000000}, {15999744, 15999760}};
    int64_t frame = 0;
    tilesDrawn = 0;
    for (auto _ : state)
    {
        RayTiled::DrawTileLayer(layer, offsets[frame++ % 5]);
    }
    state.counters["tilesPerFrame"] = benchmark::Counter(double(tilesDrawn) / double(frame));
}

} // namespace

BENCHMARK(BM_ShippedMapCulledWalk);
BENCHMARK(BM_ShippedMapFullWalk);
BENCHMARK(BM_ShippedMapCulledDrawn);
BENCHMARK(BM_ShippedMapFullWalkDrawn);
BENCHMARK(BM_HugeLayerCulledWalk);
