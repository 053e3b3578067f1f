/*
 * Computes the kit's picture pixel by pixel and writes the tileset text that goes with it.
 * TilePixel picks a colour from a tile's id and a position inside that tile, and KitImage sets the
 * tiles side by side in id order. KitTilesetText walks the same ids to name the surfaces, so a
 * tile's place in the enum ties its picture, its surface and the cells of painted maps together.
 */
#include "kit_tiles.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tile_paint.h"

namespace
{

constexpr int kitColumns = 16;

const char *TileSurface(int tile)
{
    switch (tile)
    {
        case Grass:
            return "grass";
        case Sand:
            return "sand";
        case Ice:
            return "ice";
        case Wall:
            return "wall";
        // A tile added to the enum without a case here counts as road.
        default:
            // The straights, the corners, the crossing, the verges and the finish line are driven on.
            return "road";
    }
}

const Color asphalt = {74, 76, 82, 255};
const Color lineWhite = {228, 228, 222, 255};
const Color grass = {96, 156, 72, 255};
const Color grassEdge = {72, 122, 56, 255};

Color GrassAt(int x, int y)
{
    return Shade(grass, 2 * TileNoise(x, y, 2));
}

Color AsphaltAt(int x, int y)
{
    return Shade(asphalt, TileNoise(x, y, 1));
}

// A dashed centre line along the tile's middle, across or down.
bool CentreDash(int along, int across)
{
    // Dashes cover pixels 0 to 4 and 8 to 12; the period of 8 divides the tile size, so they run
    // on evenly from one tile to the next.
    return (across == 7 || across == 8) && (along % 8) < 5;
}

// Grass on the outer 4 pixels of an edge, a white edge line, then asphalt. depth is the distance
// into the tile from the grass edge.
Color VergeAt(int depth, int x, int y)
{
    // Depths below zero, which CornerAt gives beyond its quarter circle, count as grass too.
    if (depth < 3)
    {
        return GrassAt(x, y);
    }
    if (depth < 4)
    {
        return grassEdge;
    }
    if (depth < 5)
    {
        return lineWhite;
    }
    return AsphaltAt(x, y);
}

// An outer corner: the road a quarter circle about the tile's inner corner, its edge the
// verges' edge, so a corner joins the verges on both sides.
Color CornerAt(float cornerX, float cornerY, int x, int y)
{
    // Measured from the pixel's middle. For a top left corner, pixel (15, 4) is about 11.5 from
    // (16, 16), so its depth is 4, the white line, just where VergeTop has it in row 4.
    const float d = std::hypot(float(x) + 0.5f - cornerX, float(y) + 0.5f - cornerY);
    return VergeAt(int(std::floor(16.0f - d)), x, y);
}

// Upright joints fall on x 7 and 15 in the upper course and on 3 and 11 in the lower one, so the
// pattern repeats without a break across tiles.
Color Stone(int x, int y)
{
    // Courses of blocks, each course shifted half a block, with dark mortar.
    const bool mortar = y % 8 == 7 || (x + (y / 8 % 2) * 4) % 8 == 7;
    return mortar ? Color{70, 66, 62, 255} : Shade(Color{150, 144, 134, 255}, TileNoise(x, y, 5));
}

Color TilePixel(int tile, int x, int y)
{
    switch (tile)
    {
        case Grass:
            return GrassAt(x, y);
        case Road:
            return AsphaltAt(x, y);
        case StraightAcross:
            return CentreDash(x, y) ? lineWhite : AsphaltAt(x, y);
        case StraightDown:
            return CentreDash(y, x) ? lineWhite : AsphaltAt(x, y);
        case CornerTopLeft:
            return CornerAt(16.0f, 16.0f, x, y);
        case CornerTopRight:
            return CornerAt(0.0f, 16.0f, x, y);
        case CornerBottomLeft:
            return CornerAt(16.0f, 0.0f, x, y);
        case CornerBottomRight:
            return CornerAt(0.0f, 0.0f, x, y);
        case InnerTopLeft:
            // The larger distance leaves grass only where both are small, at the lower right: (15,
            // 15) has depth 0 but (15, 0) has 15. Along the right and bottom edges the depth
            // equals that of VergeBottom and VergeRight, which join there.
            return VergeAt(std::max(15 - x, 15 - y), x, y);
        case InnerTopRight:
            return VergeAt(std::max(x, 15 - y), x, y);
        case InnerBottomLeft:
            return VergeAt(std::max(15 - x, y), x, y);
        case InnerBottomRight:
            return VergeAt(std::max(x, y), x, y);
        case Crossing:
            return CentreDash(x, y) || CentreDash(y, x) ? lineWhite : AsphaltAt(x, y);
        case VergeTop:
            return VergeAt(y, x, y);
        case VergeBottom:
            return VergeAt(15 - y, x, y);
        case VergeLeft:
            return VergeAt(x, x, y);
        case VergeRight:
            return VergeAt(15 - x, x, y);
        case Sand:
            return Shade(Color{214, 190, 128, 255}, 3 * TileNoise(x, y, 3));
        case Ice:
            // Bright diagonal streaks where x + y is 0, 11 or 22.
            return (x + y) % 11 == 0 ? Color{240, 250, 255, 255}
                                     : Shade(Color{176, 214, 236, 255}, TileNoise(x, y, 4));
        case Wall:
            return Stone(x, y);
        case FinishLine:
            // Squares of 4 pixels, four to a side, so the chequers carry on when finish tiles are
            // stacked across the road.
            return (x / 4 + y / 4) % 2 == 0 ? Color{24, 24, 28, 255} : Color{240, 240, 236, 255};
        default:
            return {0, 0, 0, 0};
    }
}

// Rounds up so that a partly filled last row still counts: 21 tiles make (21 + 15) / 16 = 2 rows.
constexpr int kitRows = (kitTileCount + kitColumns - 1) / kitColumns;

} // namespace

// The caller owns the returned image and has to release it with UnloadImage.
Image KitImage()
{
    Image image = GenImageColor(kitColumns * kitTileSize, kitRows * kitTileSize, Color{0, 0, 0, 0});
    for (int tile = 0; tile < kitTileCount; tile++)
    {
        // Tile 17, Sand, starts at 16, 16: second column, second row.
        const int left = tile % kitColumns * kitTileSize;
        const int top = tile / kitColumns * kitTileSize;
        for (int y = 0; y < kitTileSize; y++)
        {
            for (int x = 0; x < kitTileSize; x++)
            {
                ImageDrawPixel(&image, left + x, top + y, TilePixel(tile, x, y));
            }
        }
    }
    return image;
}

std::string KitTilesetText(const Image &image)
{
    std::ostringstream tsx;
    tsx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The count takes in the blank places at the end of the last row, 32 in all, while only the 21
    // real tiles get an entry with a surface below.
    tsx << "<tileset version=\"1.10\" name=\"kit\" tilewidth=\"" << kitTileSize << "\" tileheight=\""
        << kitTileSize << "\" tilecount=\"" << kitRows * kitColumns << "\" columns=\"" << kitColumns
        << "\">\n";
    tsx << " <image source=\"kit.png\" width=\"" << image.width << "\" height=\"" << image.height << "\"/>\n";
    for (int tile = 0; tile < kitTileCount; tile++)
    {
        tsx << " <tile id=\"" << tile << "\">\n";
        tsx << "  <properties>\n";
        tsx << "   <property name=\"surface\" value=\"" << TileSurface(tile) << "\"/>\n";
        tsx << "  </properties>\n";
        tsx << " </tile>\n";
    }
    tsx << "</tileset>\n";
    return tsx.str();
}
