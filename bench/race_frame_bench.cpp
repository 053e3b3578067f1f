// Cost of the race ground: the walk over all 65025 tiles against the walk over the tiles that
// touch the virtual screen, alone and inside the whole race frame. The counters give the ground
// sprites drawn per frame; raylib batches them into GL draw calls of up to 8192 quads each
// (race_draw_calls.cpp counts those). The floor frame is the least a frame can cost.
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "loaded_game.h"
#include <string>

#include "race/checkpoint_marks.h"
#include "race/circuit.h"
#include "race/circuit_reader.h"
#include "race/dust_specks.h"
#include "race/ghost_race.h"
#include "race/noise_ground_testing.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "raylib.h"
#include "shell/frame_drawing.h"
#include "shell/game_loop_testing.h"
#include "sprites/sprite_registry.h"
#include "state/board_state.h"
#include "state/game_state.h"
#include "state/input_source_testing.h"
#include "tiled/map_model.h"
#include "tiled/map_surfaces.h"
#include "tiled/tmx_reader.h"

namespace
{
constexpr int frameRepetitions = 7;

// A lap-sized loop around the start, so each frame shows a different part of the ground.
Vector2 TruckOnLoop(int64_t frame)
{
    double angle = static_cast<double>(frame % 240) / 240.0 * 2.0 * PI;
    return {static_cast<float>(114.6 + 600.0 * std::cos(angle)),
            static_cast<float>(198.4 + 400.0 * std::sin(angle))};
}

int TilesPerFrame(bool culled, Vector2 truckPos)
{
    NoiseTileRange range = culled ? VisibleNoiseTiles(truckPos) : AllNoiseTiles();
    return (range.endRow - range.firstRow) * (range.endColumn - range.firstColumn);
}

// The ground alone, drawn into the virtual screen as the race screen does, with the batch
// sent to the GPU at the end of the texture mode.
void BM_NoiseGround(benchmark::State &state)
{
    EnsureGameLoaded();
    bool culled = state.range(0) != 0;
    RenderTexture2D target = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
    EnterBenchRace(TruckOnLoop(0));
    int64_t frame = 0;
    int64_t tiles = 0;
    for (auto _ : state)
    {
        game.truckPos = TruckOnLoop(frame++);
        BeginTextureMode(target);
        ClearBackground({0, 117, 44, 255});
        BeginMode2D(game.camera);
        tiles += DrawNoiseTiles(raceGround, culled ? VisibleNoiseTiles(game.truckPos) : AllNoiseTiles());
        EndMode2D();
        EndTextureMode();
    }
    // Reading one pixel back waits for the GPU, so the last frames are paid for too.
    Image probe = LoadImageFromTexture(target.texture);
    UnloadImage(probe);
    UnloadRenderTexture(target);
    state.counters["spriteDrawsPerFrame"] =
        benchmark::Counter(static_cast<double>(tiles) / state.iterations());
    state.SetLabel(culled ? "visible tiles" : "all tiles");
}
BENCHMARK(BM_NoiseGround)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// SAND TRAP's loop: round the middle of its field, over its road, grass, sand and walls.
Vector2 TruckOnSandTrap(int64_t frame)
{
    double angle = static_cast<double>(frame % 240) / 240.0 * 2.0 * PI;
    return {static_cast<float>(-192.0 + 376.0 * std::cos(angle)),
            static_cast<float>(-56.0 + 224.0 * std::sin(angle))};
}

// Runs the race's frames with the truck carried round the loop, calling each frame's extra work
// before the frame.
template <typename Work>
void RunRaceFrames(benchmark::State &state, Work work, Vector2 (*onLoop)(int64_t) = TruckOnLoop)
{
    const SeamGuard idle = SetInputSource(IdleInput());
    EnterBenchRace(onLoop(0));
    // The first frames of a kind compile the renderer's shaders; they are not what is measured.
    for (int warmUp = 0; warmUp < 3; warmUp++)
    {
        game.truckPos = onLoop(warmUp);
        RunFrame();
    }
    int64_t frame = 0;
    for (auto _ : state)
    {
        game.truckPos = onLoop(frame++);
        work();
        RunFrame();
    }
}

// The whole race frame as the game runs it (update, ground, map, truck, race rules, display,
// stretch over the window), with the truck carried round the loop between frames.
void BM_RaceFrame(benchmark::State &state)
{
    EnsureGameLoaded();
    bool culled = state.range(0) != 0;
    const SeamGuard culling = SetNoiseGroundCulling(culled);
    int64_t tiles = 0;
    RunRaceFrames(state, [&] { tiles += TilesPerFrame(culled, game.truckPos); });
    state.counters["groundSpriteDrawsPerFrame"] =
        benchmark::Counter(static_cast<double>(tiles) / state.iterations());
    state.SetLabel(culled ? "visible tiles" : "all tiles");
}
// The checkpoints on the ground at their dearest: a circuit of 16 checkpoints, all within the
// virtual screen and unhit, one of them the ordered circuit's next (a whole ring), drawn into the
// virtual screen as a frame draws them; and the same circuit far off the screen, all left out.
void BM_CheckpointMarks(benchmark::State &state)
{
    EnsureGameLoaded();
    const bool onScreen = state.range(0) != 0;
    EnterBenchRace({0.0f, 0.0f});
    Circuit circuit = race.circuit;
    circuit.checkpoints.clear();
    for (int i = 0; i < 16; i++)
    {
        const float offset = onScreen ? 0.0f : 5000.0f;
        circuit.checkpoints.push_back(
            {"cp" + std::to_string(i + 1),
             {offset + static_cast<float>(i % 4 * 40 - 60), static_cast<float>(i / 4 * 40 - 60)}});
    }
    circuit.ordered = true;
    UseCircuit(circuit);
    ResetCheckpoints();
    RenderTexture2D target = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
    for (auto _ : state)
    {
        BeginTextureMode(target);
        BeginMode2D(game.camera);
        DrawCheckpointMarks();
        EndMode2D();
        EndTextureMode();
    }
    Image probe = LoadImageFromTexture(target.texture);
    UnloadImage(probe);
    UnloadRenderTexture(target);
    state.SetLabel(onScreen ? "16 rings on screen" : "16 rings off screen");
}
BENCHMARK(BM_CheckpointMarks)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The dust at its most: a truck boosting over sand, its ring of specks full, the specks moved on
// and thrown anew each frame as the race's frames do it, and drawn into the virtual screen.
void BM_DustSpecks(benchmark::State &state)
{
    EnsureGameLoaded();
    EnterBenchRace({0.0f, 0.0f});
    RayTiled::MapSurfaces sand;
    sand.inside = RayTiled::Surface::Sand;
    sand.outside = RayTiled::Surface::Sand;
    std::swap(sand, RayTiled::tiledMap.surfaces);
    ClearDustSpecks();
    game.speed = 7.5f;
    RenderTexture2D target = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
    for (auto _ : state)
    {
        game.truckPos.x -= game.speed;
        UpdateDustSpecks();
        BeginTextureMode(target);
        BeginMode2D(game.camera);
        DrawDustSpecks();
        EndMode2D();
        EndTextureMode();
    }
    Image probe = LoadImageFromTexture(target.texture);
    UnloadImage(probe);
    UnloadRenderTexture(target);
    std::swap(sand, RayTiled::tiledMap.surfaces);
    ClearDustSpecks();
    game.speed = 0.0f;
    state.SetLabel("a full ring of specks on sand");
}
BENCHMARK(BM_DustSpecks)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// Repeated, so that the verdict can take the least of the repetitions: other work on the
// machine only ever adds to a frame's time.
BENCHMARK(BM_RaceFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(frameRepetitions);
// The race frame as above with a ghost shown: an hour-long ghost that follows the truck round
// the loop a few frames behind, so it is drawn on screen every frame.
void BM_RaceFrameWithGhost(benchmark::State &state)
{
    EnsureGameLoaded();
    constexpr int64_t framesBehind = 4;
    Ghost ghost;
    for (size_t frame = 0; frame < maxGhostFrames; frame++)
    {
        const Vector2 place = TruckOnLoop(static_cast<int64_t>(frame) - framesBehind + 240);
        ghost.frames.push_back({place.x, place.y, 180.0f});
    }
    RunRaceFrames(state,
                  [&]
                  {
                      // Race set-up forgets any ghost; this one is the race's from its first frame.
                      if (!race.ghost.loaded)
                      {
                          race.ghost.loaded = true;
                          race.ghost.shown = true;
                          race.ghost.ghost = ghost;
                          race.ghost.label = "ABCDEFGHIJ 59:59.95";
                      }
                  });
    race.ghost = GhostRace{};
    state.SetLabel("hour-long ghost shown");
}
BENCHMARK(BM_RaceFrameWithGhost)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(frameRepetitions);

// As above with a board of times in use: the ghost's name and time drawn in the corner too.
void BM_RaceFrameWithBoardGhost(benchmark::State &state)
{
    board.active = true;
    BM_RaceFrameWithGhost(state);
    board = BoardState{};
    state.SetLabel("hour-long ghost shown with its name");
}
BENCHMARK(BM_RaceFrameWithBoardGhost)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(frameRepetitions);

// The race frame on SAND TRAP instead of the shipped circuit: a kit tile in every cell of its
// ground, the surface under the truck read every frame, and its checkpoints in order, so the next
// one is marked on the ground or pointed at from the screen's edge.
void BM_RaceFrameSandTrap(benchmark::State &state)
{
    EnsureGameLoaded();
    const std::string path = "./assets/circuits/sandtrap.tmx";
    const Circuit shipped = race.circuit;
    Circuit sandTrap;
    std::string reason;
    if (!ReadCircuitFile(path, "", sandTrap, reason))
    {
        state.SkipWithError(reason.c_str());
        return;
    }
    UseCircuit(sandTrap);
    RayTiled::UnloadMap();
    RayTiled::LoadMapFrom(&game.camera, path);
    RunRaceFrames(
        state, [] {}, TruckOnSandTrap);
    UseCircuit(shipped);
    RayTiled::UnloadMap();
    RayTiled::LoadMapFrom(&game.camera, RayTiled::gameMapPath);
    state.SetLabel("SAND TRAP");
}
BENCHMARK(BM_RaceFrameSandTrap)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(frameRepetitions);

// The shipped circuit's layers repeated over a map of 1000 x 1000 tiles, three layers as the
// shipped map has, with its tilesets.
std::vector<std::unique_ptr<RayTiled::LayerInfo>> BigLayers()
{
    constexpr int side = 1000;
    std::vector<std::unique_ptr<RayTiled::LayerInfo>> layers;
    for (const auto &shipped : RayTiled::tiledMap.layers)
    {
        if (shipped->type != RayTiled::LayerType::Tile)
        {
            continue;
        }
        const auto &source = static_cast<const RayTiled::TileLayer &>(*shipped);
        const int columns = static_cast<int>(source.width);
        const int rows = static_cast<int>(source.height);
        auto layer = std::make_unique<RayTiled::TileLayer>();
        layer->id = source.id;
        layer->name = source.name;
        layer->width = side;
        layer->height = side;
        layer->tileWidth = source.tileWidth;
        layer->tileHeight = source.tileHeight;
        layer->cells.resize(static_cast<size_t>(side) * side);
        for (int y = 0; y < side; y++)
        {
            for (int x = 0; x < side; x++)
            {
                layer->cells[static_cast<size_t>(y) * side + x] =
                    source.cells[static_cast<size_t>(y % rows) * columns + x % columns];
            }
        }
        layers.push_back(std::move(layer));
    }
    return layers;
}

// The race frame as above over the big map instead of the shipped one: culling should make
// the size of the map cost nothing.
void BM_RaceFrameBigMap(benchmark::State &state)
{
    EnsureGameLoaded();
    std::vector<std::unique_ptr<RayTiled::LayerInfo>> layers = BigLayers();
    std::swap(layers, RayTiled::tiledMap.layers);
    RunRaceFrames(state, [] {});
    std::swap(layers, RayTiled::tiledMap.layers);
    state.SetLabel("1000 x 1000 tiles, 3 layers");
}
BENCHMARK(BM_RaceFrameBigMap)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(frameRepetitions);

// What any frame of a game of this size costs at least: the floor program's frame (clear the
// virtual screen, stretch it over the window), the measure the race frame is held against.
void BM_FloorFrame(benchmark::State &state)
{
    EnsureGameLoaded();
    const float width = static_cast<float>(GetMonitorWidth(0));
    const float height = static_cast<float>(GetMonitorHeight(0));
    const auto floorFrame = [width, height]
    {
        BeginTextureMode(virtualScreen);
        ClearBackground(BLACK);
        EndTextureMode();
        BeginDrawing();
        ClearBackground(BLACK);
        DrawTexturePro(virtualScreen.texture,
                       {0.0f, 0.0f, static_cast<float>(GameState::virtualWidth),
                        -static_cast<float>(GameState::virtualHeight)},
                       {0.0f, 0.0f, width, height}, {0.0f, 0.0f}, 0.0f, WHITE);
        EndDrawing();
    };
    // As for the race frame, the first frames (shader compilation) are not measured.
    for (int warmUp = 0; warmUp < 3; warmUp++)
    {
        floorFrame();
    }
    for (auto _ : state)
    {
        floorFrame();
    }
}
BENCHMARK(BM_FloorFrame)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(frameRepetitions);
} // namespace
