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

// Whether DrawMap draws the layer on the current screen.
bool IsLayerDrawn(const LayerInfo &layer)
{
    if (layer.type != LayerType::Tile)
    {
        return false;
    }
    // The checkpoint marks are for the debug view only.
    return !(game.screen == ScreenState::Race && layer.id == debugLayerId && !game.debugView);
}

Vector2 MapOffset()
{
    return {static_cast<float>(game.virtualWidth) * 0.5f - game.truckPos.x,
            static_cast<float>(game.virtualHeight) * 0.5f - game.truckPos.y};
}

// Reads the tileset's texture back once and notes which tiles have no texel that lets the
// ground show through. A texture that cannot be read has no opaque tile.
void FindOpaqueTiles(TilesetInfo &tileset)
{
    tileset.opaqueTiles.assign(tileset.tiles.size(), false);
    if (tileset.texture.id == 0 || tileset.tiles.empty())
    {
        return;
    }
    Image image = LoadImageFromTexture(tileset.texture);
    if (image.data == nullptr)
    {
        return;
    }
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    const auto *texels = static_cast<const unsigned char *>(image.data);
    for (size_t i = 0; i < tileset.tiles.size(); i++)
    {
        const Rectangle &tile = tileset.tiles[i];
        // Only whole texels wholly inside the picture; a tile that samples past its edge or
        // between texels is left to blending.
        const bool whole = tile.x == std::floor(tile.x) && tile.y == std::floor(tile.y) &&
                           tile.width == std::floor(tile.width) && tile.height == std::floor(tile.height);
        if (!whole || tile.x < 0.0f || tile.y < 0.0f || tile.width < 1.0f || tile.height < 1.0f ||
            tile.x + tile.width > static_cast<float>(image.width) ||
            tile.y + tile.height > static_cast<float>(image.height))
        {
            continue;
        }
        bool opaque = true;
        const int left = static_cast<int>(tile.x);
        const int top = static_cast<int>(tile.y);
        for (int y = top; opaque && y < top + static_cast<int>(tile.height); y++)
        {
            const unsigned char *row = texels + (static_cast<size_t>(y) * image.width + left) * 4;
            for (int x = 0; opaque && x < static_cast<int>(tile.width); x++)
            {
                opaque = row[x * 4 + 3] == 255;
            }
        }
        tileset.opaqueTiles[i] = opaque;
    }
    UnloadImage(image);
}

// A cell drawn unflipped with a tile that has no see-through texel.
bool IsOpaqueCell(TileCell cell)
{
    if (cell.gid == 0 || cell.flags != 0)
    {
        return false;
    }
    TilesetInfo *tileset = FindTileset(cell.gid);
    if (tileset == nullptr)
    {
        return false;
    }
    if (tileset->opaqueTiles.size() != tileset->tiles.size())
    {
        FindOpaqueTiles(*tileset);
    }
    return tileset->opaqueTiles[cell.gid - tileset->firstGid];
}

bool LayerCoversOpaquely(const TileLayer &layer, Vector2 offset, Rectangle area)
{
    const float tileWidth = layer.tileWidth;
    const float tileHeight = layer.tileHeight;
    if (!(tileWidth >= 1.0f) || !(tileHeight >= 1.0f) || !std::isfinite(tileWidth) ||
        !std::isfinite(tileHeight))
    {
        return false;
    }
    // A pixel of slack on every side, so rounding where either picture's corners land can
    // never uncover a pixel.
    const double slack = 1.0;
    const double columnLow = std::floor((area.x - slack + offset.x) / tileWidth);
    const double columnHigh = std::floor((area.x + area.width + slack + offset.x) / tileWidth);
    const double rowLow = std::floor((area.y - slack + offset.y) / tileHeight);
    const double rowHigh = std::floor((area.y + area.height + slack + offset.y) / tileHeight);
    const int64_t columns = CellCount(layer.width);
    const int64_t rows = CellCount(layer.height);
    if (!(columnLow >= 0.0) || !(rowLow >= 0.0) || !(columnHigh < static_cast<double>(columns)) ||
        !(rowHigh < static_cast<double>(rows)))
    {
        return false;
    }
    for (int64_t y = static_cast<int64_t>(rowLow); y <= static_cast<int64_t>(rowHigh); y++)
    {
        for (int64_t x = static_cast<int64_t>(columnLow); x <= static_cast<int64_t>(columnHigh); x++)
        {
            const int64_t index = y * columns + x;
            if (index >= static_cast<int64_t>(layer.cells.size()) || !IsOpaqueCell(layer.cells[index]))
            {
                return false;
            }
        }
    }
    return true;
}

} // namespace

SeamGuard SetTileDrawFunction(TileDrawFunction draw)
{
    drawTile = draw != nullptr ? draw : DrawTexturePro;
    return SeamGuard([] { drawTile = DrawTexturePro; });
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
    const Vector2 offset = MapOffset();
    for (const auto &layer : tiledMap.layers)
    {
        if (IsLayerDrawn(*layer))
        {
            DrawTileLayer(static_cast<const TileLayer &>(*layer), offset);
        }
    }
    return true;
}

bool MapCoversOpaquely(Rectangle area)
{
    // A replaced draw call may put nothing on screen.
    if (drawTile != DrawTexturePro || game.screen == ScreenState::Title || mapCamera == nullptr ||
        !std::isfinite(area.x) || !std::isfinite(area.y) || !(area.width >= 0.0f) || !(area.height >= 0.0f))
    {
        return false;
    }
    const Vector2 offset = MapOffset();
    for (const auto &layer : tiledMap.layers)
    {
        if (IsLayerDrawn(*layer) && LayerCoversOpaquely(static_cast<const TileLayer &>(*layer), offset, area))
        {
            return true;
        }
    }
    return false;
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
