#include "circuit_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <sstream>

#include "common/file_output.h"
#include "raylib.h"
#include "tile_paint.h"

namespace
{

constexpr int kitTileSize = 16;
constexpr int kitColumns = 16;

// The kit's tiles in their order in the picture, and so their ids in the tileset.
enum KitTile
{
    Grass,
    Road,
    StraightAcross,
    StraightDown,
    CornerTopLeft,
    CornerTopRight,
    CornerBottomLeft,
    CornerBottomRight,
    // The inside of the same bends, where the inner verges meet.
    InnerTopLeft,
    InnerTopRight,
    InnerBottomLeft,
    InnerBottomRight,
    Crossing,
    VergeTop,
    VergeBottom,
    VergeLeft,
    VergeRight,
    Sand,
    Ice,
    Wall,
    FinishLine,
    kitTileCount,
};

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
    return (across == 7 || across == 8) && (along % 8) < 5;
}

// Grass on the outer 4 pixels of an edge, a white edge line, then asphalt. depth is the distance
// into the tile from the grass edge.
Color VergeAt(int depth, int x, int y)
{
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
    const float d = std::hypot(float(x) + 0.5f - cornerX, float(y) + 0.5f - cornerY);
    return VergeAt(int(std::floor(16.0f - d)), x, y);
}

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
            return (x + y) % 11 == 0 ? Color{240, 250, 255, 255}
                                     : Shade(Color{176, 214, 236, 255}, TileNoise(x, y, 4));
        case Wall:
            return Stone(x, y);
        case FinishLine:
            return (x / 4 + y / 4) % 2 == 0 ? Color{24, 24, 28, 255} : Color{240, 240, 236, 255};
        default:
            return {0, 0, 0, 0};
    }
}

constexpr int kitRows = (kitTileCount + kitColumns - 1) / kitColumns;

Image KitImage()
{
    Image image = GenImageColor(kitColumns * kitTileSize, kitRows * kitTileSize, Color{0, 0, 0, 0});
    for (int tile = 0; tile < kitTileCount; tile++)
    {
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

std::string TilesetText(const Image &image)
{
    std::ostringstream tsx;
    tsx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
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

// The template: a walled field of grass with a road three tiles wide round it, clockwise from
// the finish line on the top straight.
constexpr int templateColumns = 24;
constexpr int templateRows = 16;
// The road's outer edge, in tiles; it is three tiles wide.
constexpr int roadLeft = 2;
constexpr int roadTop = 2;
constexpr int roadRight = templateColumns - 3;
constexpr int roadBottom = templateRows - 3;
constexpr int finishColumn = 11;

int TemplateTile(int column, int row)
{
    if (column == 0 || row == 0 || column == templateColumns - 1 || row == templateRows - 1)
    {
        return Wall;
    }
    if (column < roadLeft || row < roadTop || column > roadRight || row > roadBottom)
    {
        return Grass;
    }
    // Across the road from its outer edge: 0 the outer verge, 1 the middle, 2 the inner verge.
    const int fromLeft = column - roadLeft;
    const int fromTop = row - roadTop;
    const int fromRight = roadRight - column;
    const int fromBottom = roadBottom - row;
    const bool left = fromLeft < 3;
    const bool right = fromRight < 3;
    const bool top = fromTop < 3;
    const bool bottom = fromBottom < 3;
    if (!left && !right && !top && !bottom)
    {
        return Grass;
    }
    if (top && column == finishColumn)
    {
        return FinishLine;
    }
    // A corner's three by three block: the outer corner, the verges along both sides, the
    // crossing where the centre lines meet, the straights leading into it and the inner corner.
    const bool horizontal = top || bottom;
    const bool vertical = left || right;
    if (horizontal && vertical)
    {
        const int across = top ? fromTop : fromBottom;
        const int down = left ? fromLeft : fromRight;
        if (across == 0 && down == 0)
        {
            return top ? (left ? CornerTopLeft : CornerTopRight)
                       : (left ? CornerBottomLeft : CornerBottomRight);
        }
        if (across == 0)
        {
            return top ? VergeTop : VergeBottom;
        }
        if (down == 0)
        {
            return left ? VergeLeft : VergeRight;
        }
        if (across == 1 && down == 1)
        {
            return Crossing;
        }
        if (across == 1)
        {
            return StraightAcross;
        }
        if (down == 1)
        {
            return StraightDown;
        }
        return top ? (left ? InnerTopLeft : InnerTopRight) : (left ? InnerBottomLeft : InnerBottomRight);
    }
    if (horizontal)
    {
        const int across = top ? fromTop : fromBottom;
        const bool outer = across == 0;
        return across == 1 ? StraightAcross : (top == outer ? VergeTop : VergeBottom);
    }
    const int down = left ? fromLeft : fromRight;
    const bool outer = down == 0;
    return down == 1 ? StraightDown : (left == outer ? VergeLeft : VergeRight);
}

std::string Cells()
{
    std::ostringstream out;
    out << "\n";
    for (int row = 0; row < templateRows; row++)
    {
        for (int column = 0; column < templateColumns; column++)
        {
            out << TemplateTile(column, row) + 1;
            if (row != templateRows - 1 || column != templateColumns - 1)
            {
                out << ",";
            }
        }
        out << "\n";
    }
    return out.str();
}

struct KitPoint
{
    const char *name;
    int x;
    int y;
};

// The middle of the road on each side, in map pixels.
constexpr int topMiddle = (roadTop + 1) * kitTileSize + kitTileSize / 2;
constexpr int bottomMiddle = (roadBottom - 1) * kitTileSize + kitTileSize / 2;
constexpr int leftMiddle = (roadLeft + 1) * kitTileSize + kitTileSize / 2;
constexpr int rightMiddle = (roadRight - 1) * kitTileSize + kitTileSize / 2;
constexpr int reach = 30;

std::string TemplateText()
{
    const KitPoint points[] = {
        {"cp1", rightMiddle, templateRows * kitTileSize / 2},
        {"cp2", templateColumns * kitTileSize / 2, bottomMiddle},
        {"cp3", leftMiddle, templateRows * kitTileSize / 2},
        {"cp4", finishColumn * kitTileSize - 4 * kitTileSize, topMiddle},
        {"finish", finishColumn * kitTileSize + kitTileSize / 2, topMiddle},
    };
    const int objectCount = int(std::size(points)) + 1;
    std::ostringstream tmx;
    tmx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    tmx << "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
        << templateColumns << "\" height=\"" << templateRows << "\" tilewidth=\"" << kitTileSize
        << "\" tileheight=\"" << kitTileSize << "\" infinite=\"0\" nextlayerid=\"3\" nextobjectid=\""
        << objectCount + 1 << "\">\n";
    tmx << " <properties>\n";
    tmx << "  <property name=\"name\" value=\"TEMPLATE\"/>\n";
    tmx << "  <property name=\"ordered\" type=\"bool\" value=\"true\"/>\n";
    tmx << "  <property name=\"targetTime\" type=\"float\" value=\"20\"/>\n";
    tmx << " </properties>\n";
    tmx << " <tileset firstgid=\"1\" source=\"kit.tsx\"/>\n";
    tmx << " <layer id=\"1\" name=\"ground\" width=\"" << templateColumns << "\" height=\"" << templateRows
        << "\">\n";
    tmx << "  <data encoding=\"csv\">" << Cells() << "</data>\n";
    tmx << " </layer>\n";
    tmx << " <objectgroup id=\"2\" name=\"checkpoints\">\n";
    int id = 1;
    for (const KitPoint &point : points)
    {
        tmx << "  <object id=\"" << id++ << "\" name=\"" << point.name << "\" x=\"" << point.x - reach
            << "\" y=\"" << point.y - reach << "\" width=\"" << 2 * reach << "\" height=\"" << 2 * reach
            << "\">\n";
        tmx << "   <ellipse/>\n";
        tmx << "  </object>\n";
    }
    // Behind the finish line, pointing right along the top straight (the game's default heading,
    // written out for the author to change). At that heading the truck's body reaches left and
    // up from the point, so the point lies below the road's middle.
    tmx << "  <object id=\"" << id << "\" name=\"start\" x=\"" << finishColumn * kitTileSize - 16 << "\" y=\""
        << topMiddle + 8 << "\">\n";
    tmx << "   <properties>\n";
    tmx << "    <property name=\"heading\" type=\"float\" value=\"180\"/>\n";
    tmx << "   </properties>\n";
    tmx << "   <point/>\n";
    tmx << "  </object>\n";
    tmx << " </objectgroup>\n";
    tmx << "</map>\n";
    return tmx.str();
}

} // namespace

bool WriteCircuitKit(const std::string &folder)
{
    Image image = KitImage();
    bool ok = WritePng(image, folder + "/kit.png");
    ok = WriteWholeFile(folder + "/kit.tsx", TilesetText(image)) && ok;
    ok = WriteWholeFile(folder + "/circuit-template.tmx", TemplateText()) && ok;
    UnloadImage(image);
    return ok;
}
