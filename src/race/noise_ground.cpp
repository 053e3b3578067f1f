#include "race/noise_ground.h"
#include "race/noise_ground_testing.h"

#include <algorithm>
#include <cmath>

#include "rlgl.h"
#include "sprites/sprite_atlas.h"
#include "sprites/sprite_registry.h"
#include "state/game_state.h"
#include "tiled/map_renderer.h"

NoiseGrid raceGround = {{}, raceGroundSeed};

namespace
{
constexpr int cellSize = 16;
// The grid is centred on the truck: its corner lies half the extent up and left.
constexpr int gridOffset = NoiseGrid::size * cellSize / 2;
constexpr SpriteId tileSprite = grassSprite;

bool culling = true;
GroundCoverTest coverTest = RayTiled::MapCoversOpaquely;

// The ground tile last read back, and whether it was wholly opaque.
struct OpaqueTileCheck
{
    unsigned int texture = 0;
    Rectangle cell = {};
    bool opaque = false;
};
OpaqueTileCheck lastCheck;

// The first and the end index (exclusive) of the tiles along one axis whose drawn span
// [position - 2040 + 16 i, position - 2040 + 16 i + 16) can reach into [0, screenSize), widened
// by one tile on each side.
void TilesReachingScreen(float position, int screenSize, int &first, int &end)
{
    double origin = static_cast<double>(position) - gridOffset;
    double low = std::floor((0.0 - cellSize - origin) / cellSize);
    double high = std::ceil((screenSize - origin) / cellSize) + 1.0;
    low = std::clamp(low, 0.0, static_cast<double>(NoiseGrid::size));
    high = std::clamp(high, 0.0, static_cast<double>(NoiseGrid::size));
    first = static_cast<int>(low);
    end = std::max(first, static_cast<int>(high));
}
// Whether every texel of the cell is wholly opaque; the texture is read back once, and again
// only when another texture or cell is asked about.
bool IsOpaqueCell(const Texture2D &texture, Rectangle cell)
{
    const Rectangle checkedCell = lastCheck.cell;
    if (texture.id == lastCheck.texture && cell.x == checkedCell.x && cell.y == checkedCell.y &&
        cell.width == checkedCell.width && cell.height == checkedCell.height)
    {
        return lastCheck.opaque;
    }
    Image image = LoadImageFromTexture(texture);
    const int left = static_cast<int>(cell.x);
    const int top = static_cast<int>(cell.y);
    const int right = left + static_cast<int>(cell.width);
    const int bottom = top + static_cast<int>(cell.height);
    bool opaque = image.data != nullptr && left >= 0 && top >= 0 && left < right && top < bottom &&
                  right <= image.width && bottom <= image.height;
    for (int y = top; opaque && y < bottom; y++)
    {
        for (int x = left; opaque && x < right; x++)
        {
            opaque = GetImageColor(image, x, y).a == 255;
        }
    }
    UnloadImage(image);
    lastCheck = {texture.id, cell, opaque};
    return opaque;
}
} // namespace

NoiseTileRange AllNoiseTiles()
{
    return {0, NoiseGrid::size, 0, NoiseGrid::size};
}

NoiseTileRange VisibleNoiseTiles(Vector2 truckPos)
{
    if (!std::isfinite(truckPos.x) || !std::isfinite(truckPos.y))
    {
        return AllNoiseTiles();
    }
    NoiseTileRange range;
    TilesReachingScreen(truckPos.x, GameState::virtualWidth, range.firstColumn, range.endColumn);
    TilesReachingScreen(truckPos.y, GameState::virtualHeight, range.firstRow, range.endRow);
    // The margin off again, tile by tile, with the rectangles exactly as they are drawn: a tile
    // that ends at or before the screen's edge, or starts at or after the other, covers no pixel.
    const auto columnLeft = [&](int column) { return NoiseTileRect(0, column, truckPos).x; };
    const auto rowTop = [&](int row) { return NoiseTileRect(row, 0, truckPos).y; };
    while (range.firstColumn < range.endColumn && columnLeft(range.firstColumn) + cellSize <= 0.0f)
    {
        range.firstColumn++;
    }
    while (range.endColumn > range.firstColumn && columnLeft(range.endColumn - 1) >= GameState::virtualWidth)
    {
        range.endColumn--;
    }
    while (range.firstRow < range.endRow && rowTop(range.firstRow) + cellSize <= 0.0f)
    {
        range.firstRow++;
    }
    while (range.endRow > range.firstRow && rowTop(range.endRow - 1) >= GameState::virtualHeight)
    {
        range.endRow--;
    }
    return range;
}

Rectangle NoiseTileRect(int row, int column, Vector2 truckPos)
{
    return {static_cast<float>(column * cellSize - gridOffset) + truckPos.x,
            static_cast<float>(row * cellSize - gridOffset) + truckPos.y, static_cast<float>(cellSize),
            static_cast<float>(cellSize)};
}

int DrawNoiseTiles(const NoiseGrid &grid, NoiseTileRange range, GroundCoverTest covered)
{
    // Without a registered ground tile there is nothing to draw the shades with.
    Texture2D *texture = FindSpriteTexture(tileSprite);
    if (texture == nullptr)
    {
        return 0;
    }
    Rectangle source = GetSpriteSourceRect(tileSprite);
    // An opaque tile covers what lies under it whether it is blended or not, and unblended it
    // costs the software renderer a good deal less.
    const bool opaque = IsOpaqueCell(*texture, source);
    if (opaque)
    {
        rlSetBlendFactors(RL_ONE, RL_ZERO, RL_FUNC_ADD);
        BeginBlendMode(BLEND_CUSTOM);
    }
    int drawn = 0;
    for (int row = range.firstRow; row < range.endRow; row++)
    {
        for (int column = range.firstColumn; column < range.endColumn; column++)
        {
            const Rectangle place = NoiseTileRect(row, column, game.truckPos);
            if (covered != nullptr && covered(place))
            {
                continue;
            }
            unsigned char shade = grid.shades[row * NoiseGrid::size + column];
            DrawTexturePro(*texture, source, place, {0.0f, 0.0f}, 0.0f, {shade, shade, shade, 255});
            drawn++;
        }
    }
    if (opaque)
    {
        EndBlendMode();
    }
    return drawn;
}

bool DrawNoiseGround(const NoiseGrid &grid)
{
    if (culling)
    {
        DrawNoiseTiles(grid, VisibleNoiseTiles(game.truckPos), coverTest);
    }
    else
    {
        DrawNoiseTiles(grid, AllNoiseTiles());
    }
    return true;
}

SeamGuard SetGroundCoverTest(GroundCoverTest test)
{
    coverTest = test != nullptr ? test : RayTiled::MapCoversOpaquely;
    return SeamGuard([] { coverTest = RayTiled::MapCoversOpaquely; });
}

SeamGuard SetNoiseGroundCulling(bool culled)
{
    culling = culled;
    return SeamGuard([] { culling = true; });
}

void ForgetGroundTileCheck()
{
    lastCheck = {};
}
