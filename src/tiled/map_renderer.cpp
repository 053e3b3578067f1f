#include "tiled/map_renderer.h"
#include "tiled/map_renderer_testing.h"

#include <algorithm>
#include <cmath>

#include "state/game_state.h"

namespace RayTiled
{

namespace
{

constexpr int32_t debugLayerId = 3;
// Declared sizes past this are treated as this, so index arithmetic cannot overflow.
constexpr int64_t maxCellsPerSide = static_cast<int64_t>(1) << 40;

TileDrawFunction drawTile = DrawTexturePro;

int64_t CellCount(float size)
{
    if (!(size >= 1.0f))
    {
        return 0;
    }
    if (size >= static_cast<float>(maxCellsPerSide))
    {
        return maxCellsPerSide;
    }
    return static_cast<int64_t>(size);
}

// The first index in [0, count) for which the monotone test (false, then true) holds; count
// when it never does.
template <typename Test> int64_t FirstTrue(int64_t count, Test test)
{
    int64_t low = 0;
    int64_t high = count;
    while (low < high)
    {
        const int64_t middle = low + (high - low) / 2;
        if (test(middle))
        {
            high = middle;
        }
        else
        {
            low = middle + 1;
        }
    }
    return low;
}

// Indices i in [0, count) whose cell start, float(i) * step - offset computed as the draw
// computes it, lies strictly between low and high; widened by one on each side.
void CellsStartingBetween(int64_t count, float step, float offset, double low, double high, int64_t &first,
                          int64_t &end)
{
    auto start = [step, offset](int64_t i)
    { return static_cast<double>(static_cast<float>(i) * step - offset); };
    if (step > 0.0f)
    {
        first = FirstTrue(count, [&](int64_t i) { return start(i) > low; });
        end = FirstTrue(count, [&](int64_t i) { return start(i) >= high; });
    }
    else
    {
        first = FirstTrue(count, [&](int64_t i) { return start(i) < high; });
        end = FirstTrue(count, [&](int64_t i) { return start(i) <= low; });
    }
    if (first >= end)
    {
        first = end = 0;
        return;
    }
    first = std::max<int64_t>(first - 1, 0);
    end = std::min(end + 1, count);
}

} // namespace

void SetTileDrawFunction(TileDrawFunction draw)
{
    drawTile = draw != nullptr ? draw : DrawTexturePro;
}

bool DrawMap()
{
    if (game.screen == ScreenState::Title)
    {
        return true;
    }
    if (mapCamera == nullptr)
    {
        return false;
    }
    const Vector2 offset = {static_cast<float>(game.virtualWidth) * 0.5f - game.truckPos.x,
                            static_cast<float>(game.virtualHeight) * 0.5f - game.truckPos.y};
    for (const auto &layer : tiledMap.layers)
    {
        if (layer->type != LayerType::Tile)
        {
            continue;
        }
        // The checkpoint marks are for the debug view only.
        if (game.screen == ScreenState::Race && layer->id == debugLayerId && !game.debugView)
        {
            continue;
        }
        DrawTileLayer(static_cast<const TileLayer &>(*layer), offset);
    }
    return true;
}

void DrawTileLayer(const TileLayer &layer, Vector2 offset)
{
    DrawTileCells(layer, offset, VisibleCells(layer, offset));
}

CellRange AllCells(const TileLayer &layer)
{
    return {0, CellCount(layer.width), 0, CellCount(layer.height)};
}

CellRange VisibleCells(const TileLayer &layer, Vector2 offset)
{
    CellRange range;
    const float tileWidth = layer.tileWidth;
    const float tileHeight = layer.tileHeight;
    // A cell of zero (or unknown) size draws no pixel.
    if (tileWidth == 0.0f || tileHeight == 0.0f || !std::isfinite(tileWidth) || !std::isfinite(tileHeight))
    {
        return range;
    }

    // The world rectangle the virtual screen shows.
    const Camera2D camera = mapCamera != nullptr ? *mapCamera : Camera2D{{0, 0}, {0, 0}, 0.0f, 1.0f};
    const float screenWidth = static_cast<float>(game.virtualWidth);
    const float screenHeight = static_cast<float>(game.virtualHeight);
    const Vector2 corners[4] = {GetScreenToWorld2D({0, 0}, camera),
                                GetScreenToWorld2D({screenWidth, 0}, camera),
                                GetScreenToWorld2D({0, screenHeight}, camera),
                                GetScreenToWorld2D({screenWidth, screenHeight}, camera)};
    double left = corners[0].x;
    double right = corners[0].x;
    double top = corners[0].y;
    double bottom = corners[0].y;
    for (const Vector2 &corner : corners)
    {
        left = std::min<double>(left, corner.x);
        right = std::max<double>(right, corner.x);
        top = std::min<double>(top, corner.y);
        bottom = std::max<double>(bottom, corner.y);
    }
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
    {
        return range;
    }

    // DrawTexturePro draws a cell of size (w, h) at its destination's top-left corner (x, y)
    // over [x, x + |w|] x [y, y + |h|]; turned by -90 degrees about that corner, over
    // [x, x + |h|] x [y - |w|, y]. A cell can reach the screen when either can.
    // One pixel more on each side keeps rounding in the corner arithmetic on the safe side.
    const double width = std::fabs(tileWidth);
    const double height = std::fabs(tileHeight);
    const double reach = std::max(width, height);
    const double slack = 1.0;
    CellsStartingBetween(CellCount(layer.width), tileWidth, offset.x, left - reach - slack, right + slack,
                         range.firstColumn, range.endColumn);
    CellsStartingBetween(CellCount(layer.height), tileHeight, offset.y, top - height - slack,
                         bottom + width + slack, range.firstRow, range.endRow);
    if (range.firstColumn == range.endColumn || range.firstRow == range.endRow)
    {
        return CellRange{};
    }
    return range;
}

void DrawTileCells(const TileLayer &layer, Vector2 offset, CellRange range)
{
    const int64_t columns = CellCount(layer.width);
    const int64_t rows = CellCount(layer.height);
    const int64_t cellCount = static_cast<int64_t>(layer.cells.size());
    if (columns == 0 || cellCount == 0)
    {
        return;
    }
    // Rows past the last cell that exists are not visited at all.
    const int64_t rowsWithCells = (cellCount + columns - 1) / columns;
    const int64_t firstRow = std::max<int64_t>(range.firstRow, 0);
    const int64_t endRow = std::min({range.endRow, rows, rowsWithCells});
    const int64_t firstColumn = std::max<int64_t>(range.firstColumn, 0);
    const int64_t endColumn = std::min(range.endColumn, columns);
    for (int64_t y = firstRow; y < endRow; y++)
    {
        const int64_t rowStart = y * columns;
        const int64_t rowEnd = std::min(endColumn, cellCount - rowStart);
        for (int64_t x = firstColumn; x < rowEnd; x++)
        {
            const TileCell cell = layer.cells[static_cast<size_t>(rowStart + x)];
            if (cell.gid == 0)
            {
                continue;
            }
            const Rectangle dest = {static_cast<float>(x) * layer.tileWidth - offset.x,
                                    static_cast<float>(y) * layer.tileHeight - offset.y, layer.tileWidth,
                                    layer.tileHeight};
            const TilesetInfo *tileset = FindTileset(cell.gid);
            if (tileset == nullptr)
            {
                continue;
            }
            Rectangle source = tileset->tiles[cell.gid - tileset->firstGid];
            if (cell.flags & flipHorizontal)
            {
                source.width = -source.width;
            }
            if (cell.flags & flipVertical)
            {
                source.height = -source.height;
            }
            const float rotation = (cell.flags & flipDiagonal) ? -90.0f : 0.0f;
            drawTile(tileset->texture, source, dest, {0.0f, 0.0f}, rotation, WHITE);
        }
    }
}

TilesetInfo *FindTileset(uint16_t gid)
{
    // A tileset's tiles may run past the next tileset's first gid (Tiled saves such maps).
    // Then, as in Tiled, the holder with the greatest first gid wins: searching down from the
    // gid finds it first, and the answer never depends on what was looked up before, so the
    // culled walk and the full walk draw the same picture.
    auto holds = [gid](const TilesetInfo &tileset)
    {
        return tileset.firstGid <= gid &&
               static_cast<size_t>(gid) < static_cast<size_t>(tileset.firstGid) + tileset.tiles.size();
    };
    tiledMap.lastTileset = nullptr;
    auto entry = tiledMap.tilesets.upper_bound(gid);
    while (entry != tiledMap.tilesets.begin())
    {
        --entry;
        if (holds(entry->second))
        {
            tiledMap.lastTileset = &entry->second;
            break;
        }
    }
    return tiledMap.lastTileset;
}

} // namespace RayTiled
