// Draw calls per race frame: every glDrawElements and glDrawArrays that a whole race frame
// sends to the GL driver (world, display, stretch over the window), counted by wrapping the
// GL entry points raylib calls through. Held against the number of things the frame shows:
// the ground tiles and map cells that touch the virtual screen, plus the display's items.
#include <cstdint>

#include "loaded_game.h"
#include "race/noise_ground_testing.h"
#include "race/race_rules.h"
#include "raylib.h"
#include "shell/game_loop_testing.h"
#include "state/game_state.h"
#include "state/input_source_testing.h"
#include "tiled/map_model.h"
#include "tiled/map_renderer_testing.h"
#include "verdict.h"

// raylib reaches GL through these loader pointers.
extern "C"
{
    extern void (*glad_glDrawElements)(unsigned int mode, int count, unsigned int type, const void *indices);
    extern void (*glad_glDrawArrays)(unsigned int mode, int first, int count);
}

namespace
{
// The truck, the lap counter, the race clock and the stretch of the virtual screen.
constexpr int displayItems = 4;
// A second of race frames.
constexpr int measuredFrames = GameState::framesPerSecond;

int64_t drawCalls = 0;
void (*realDrawElements)(unsigned int, int, unsigned int, const void *) = nullptr;
void (*realDrawArrays)(unsigned int, int, int) = nullptr;

void CountDrawElements(unsigned int mode, int count, unsigned int type, const void *indices)
{
    drawCalls++;
    realDrawElements(mode, count, type, indices);
}

void CountDrawArrays(unsigned int mode, int first, int count)
{
    drawCalls++;
    realDrawArrays(mode, first, count);
}

bool TouchesScreen(Rectangle r)
{
    return r.x < GameState::virtualWidth && r.x + r.width > 0.0f && r.y < GameState::virtualHeight &&
           r.y + r.height > 0.0f;
}

int GroundTilesOnScreen(Vector2 truckPos)
{
    const NoiseTileRange range = VisibleNoiseTiles(truckPos);
    int tiles = 0;
    for (int row = range.firstRow; row < range.endRow; row++)
    {
        for (int column = range.firstColumn; column < range.endColumn; column++)
        {
            tiles += TouchesScreen(NoiseTileRect(row, column, truckPos)) ? 1 : 0;
        }
    }
    return tiles;
}

// The non-empty cells of the layers the race shows whose picture touches the virtual screen;
// a cell turned by -90 degrees covers the square above its corner instead.
int MapCellsOnScreen(Vector2 truckPos)
{
    const Vector2 offset = {GameState::virtualWidth * 0.5f - truckPos.x,
                            GameState::virtualHeight * 0.5f - truckPos.y};
    int cells = 0;
    for (const auto &layer : RayTiled::tiledMap.layers)
    {
        if (layer->type != RayTiled::LayerType::Tile || layer->id == 3)
        {
            continue;
        }
        const auto &tiles = static_cast<const RayTiled::TileLayer &>(*layer);
        const RayTiled::CellRange range = RayTiled::VisibleCells(tiles, offset);
        const int64_t columns = static_cast<int64_t>(tiles.width);
        for (int64_t y = range.firstRow; y < range.endRow; y++)
        {
            for (int64_t x = range.firstColumn; x < range.endColumn; x++)
            {
                const size_t index = static_cast<size_t>(y * columns + x);
                if (index >= tiles.cells.size() || tiles.cells[index].gid == 0)
                {
                    continue;
                }
                Rectangle dest = {static_cast<float>(x) * tiles.tileWidth - offset.x,
                                  static_cast<float>(y) * tiles.tileHeight - offset.y, tiles.tileWidth,
                                  tiles.tileHeight};
                if (tiles.cells[index].flags & RayTiled::flipDiagonal)
                {
                    dest = {dest.x, dest.y - dest.width, dest.height, dest.width};
                }
                cells += TouchesScreen(dest) ? 1 : 0;
            }
        }
    }
    return cells;
}

} // namespace

void PrintRaceDrawCallVerdicts()
{
    EnsureGameLoaded();
    const SeamGuard idle = SetInputSource(IdleInput());
    realDrawElements = glad_glDrawElements;
    realDrawArrays = glad_glDrawArrays;
    glad_glDrawElements = CountDrawElements;
    glad_glDrawArrays = CountDrawArrays;
    for (const RacePlace &place : racePlaces)
    {
        EnterBenchRace(place.truckPos);
        RunFrame();
        drawCalls = 0;
        for (int frame = 0; frame < measuredFrames; frame++)
        {
            RunFrame();
        }
        Verdict verdict;
        verdict.name = std::string("race draw calls per frame, ") + place.name;
        verdict.measured = static_cast<double>(drawCalls) / measuredFrames;
        verdict.unit = "calls";
        const int limit =
            GroundTilesOnScreen(place.truckPos) + MapCellsOnScreen(place.truckPos) + displayItems;
        verdict.target = "<= " + std::to_string(limit) + " (tiles+items)";
        verdict.holds = verdict.measured <= limit;
        PrintVerdict(verdict);
    }
    glad_glDrawElements = realDrawElements;
    glad_glDrawArrays = realDrawArrays;
    ResetBenchFrameState();
}
