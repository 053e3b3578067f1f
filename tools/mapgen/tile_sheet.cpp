/*
 * Cuts a map-sized picture into square tiles, keeps the distinct ones in a sheet and lays them out
 * as one image. A tile's raw pixel bytes are both its stored form and its lookup key, so blocks
 * share a tile only when they match byte for byte, directly or mirrored. The sheet grows from one
 * cut to the next and its tiles are only appended, so cell values already returned stay valid. Set
 * firstGid before the first cut, since it is added into those values, and draw the sheet after the
 * last.
 */
#include "tile_sheet.h"

#include <algorithm>
#include <cstring>

namespace
{

std::string Block(const MapPicture &picture, int column, int row)
{
    std::string block(size_t(tileSize) * tileSize * 4, '\0');
    for (int y = 0; y < tileSize; y++)
    {
        const Color *source = &picture.pixels[size_t(row * tileSize + y) * mapPixelWidth + column * tileSize];
        std::memcpy(&block[size_t(y) * tileSize * 4], source, size_t(tileSize) * 4);
    }
    return block;
}

std::string Mirrored(const std::string &block, bool horizontal, bool vertical)
{
    std::string mirrored(block.size(), '\0');
    for (int y = 0; y < tileSize; y++)
    {
        for (int x = 0; x < tileSize; x++)
        {
            const int sx = horizontal ? tileSize - 1 - x : x;
            const int sy = vertical ? tileSize - 1 - y : y;
            std::memcpy(&mirrored[size_t(y * tileSize + x) * 4], &block[size_t(sy * tileSize + sx) * 4], 4);
        }
    }
    return mirrored;
}

bool Transparent(const std::string &block)
{
    // Alpha is the fourth byte of each pixel, hence the start at 3; colour left under zero alpha
    // does not count.
    for (size_t i = 3; i < block.size(); i += 4)
    {
        if (block[i] != 0)
        {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<uint32_t> CutIntoTiles(const MapPicture &picture, TileSheet &sheet)
{
    std::vector<uint32_t> cells;
    for (int row = 0; row < mapRows; row++)
    {
        for (int column = 0; column < mapColumns; column++)
        {
            const std::string block = Block(picture, column, row);
            if (Transparent(block))
            {
                cells.push_back(0);
                continue;
            }
            // The block shown with flip bits f is the tile mirrored by f, so look for the
            // block's own mirror images among the kept tiles.
            uint32_t value = 0;
            // No flip comes first, so an exact match wins over a mirrored one. Each mirroring
            // undoes itself, so the flip that leads from block to tile also leads back.
            const uint32_t flips[4] = {0, tmxFlipHorizontal, tmxFlipVertical,
                                       tmxFlipHorizontal | tmxFlipVertical};
            for (const uint32_t flip : flips)
            {
                const auto found = sheet.lookup.find(
                    Mirrored(block, (flip & tmxFlipHorizontal) != 0, (flip & tmxFlipVertical) != 0));
                if (found != sheet.lookup.end())
                {
                    value = (sheet.firstGid + found->second) | flip;
                    break;
                }
            }
            // Zero can mean "not found" because gids start at 1 or higher.
            if (value == 0)
            {
                // The index is the tile count before push_back, so the tile must be appended last.
                sheet.lookup.emplace(block, uint32_t(sheet.tiles.size()));
                value = sheet.firstGid + uint32_t(sheet.tiles.size());
                sheet.tiles.push_back(block);
            }
            cells.push_back(value);
        }
    }
    return cells;
}

int SheetTileCount(const TileSheet &sheet, int columns)
{
    // Rounds up to full rows, with at least one: 17 tiles in 16 columns give 2 rows and 32 places,
    // an empty sheet 16.
    const int rows = std::max((int(sheet.tiles.size()) + columns - 1) / columns, 1);
    return rows * columns;
}

// The caller owns the image and must unload it.
Image SheetImage(const TileSheet &sheet, int columns)
{
    Image image = GenImageColor(columns * tileSize, SheetTileCount(sheet, columns) / columns * tileSize,
                                Color{0, 0, 0, 0});
    for (size_t i = 0; i < sheet.tiles.size(); i++)
    {
        const int left = int(i % size_t(columns)) * tileSize;
        const int top = int(i / size_t(columns)) * tileSize;
        for (int y = 0; y < tileSize; y++)
        {
            for (int x = 0; x < tileSize; x++)
            {
                Color color;
                std::memcpy(&color, &sheet.tiles[i][size_t(y * tileSize + x) * 4], 4);
                ImageDrawPixel(&image, left + x, top + y, color);
            }
        }
    }
    return image;
}
