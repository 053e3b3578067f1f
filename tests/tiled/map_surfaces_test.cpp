// The surface of every cell, as the reader finds it once when a map loads: the topmost tile layer
// whose cell holds a tile with a surface decides, other tiles are passed through, and the map's
// own surface and outside stand where no layer gives one.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tiled/map_files.h"
#include "tiled/map_model.h"
#include "tiled/map_surfaces.h"
#include "tiled/tmx_reader.h"

using RayTiled::Surface;
using RayTiled::tiledMap;

namespace
{

// Maps of 4 x 2 cells of 16 x 8 pixels. The embedded tileset's tiles 1 to 4 are grass, wall, a
// tile without the property and one of a surface the game does not know; the separate one's,
// from gid 5, sand and ice.
constexpr int columns = 4;
constexpr int rows = 2;

// The id counts from 0 within its tileset, so a cell's gid is the first gid plus the id: Tile(3,
// "lava") in the embedded tileset, from gid 1, is gid 4.
std::string Tile(int id, const std::string &surface)
{
    return "<tile id=\"" + std::to_string(id) + "\"><properties><property name=\"surface\" value=\"" +
           surface + "\"/></properties></tile>";
}

// The 64 x 16 picture gives four tiles, gids 1 to 4, so the separate tileset can begin at 5. Tile
// id 2 is left out on purpose: it makes gid 3 the tile without the property.
const std::string embeddedTileset =
    "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\">"
    "<image source=\"ground.png\" width=\"64\" height=\"16\"/>" +
    Tile(0, "grass") + Tile(1, "wall") + Tile(3, "lava") + "</tileset>\n";
// The source is relative to the map, so with the map at /maps/track.tmx the tests must serve this
// tileset at /maps/sets/rough.tsx.
const std::string separateTileset = "<tileset firstgid=\"5\" source=\"sets/rough.tsx\"/>\n";
// The two tiles write the property in both forms, sand as a value attribute and ice as the
// element's text. Ice also comes after another property, so the reader must search by name and not
// take the first one.
const std::string separateFile =
    "<?xml version=\"1.0\"?><tileset name=\"rough\" tilewidth=\"16\" "
    "tileheight=\"16\"><image source=\"rough.png\" width=\"32\" height=\"16\"/>" +
    Tile(0, "sand") +
    "<tile id=\"1\"><properties><property name=\"other\" value=\"x\"/>"
    "<property name=\"surface\">ice</property></properties></tile></tileset>";

// The width and height are always written as 4 x 2, whatever the CSV holds, so a case can pass
// fewer values than cells.
std::string Layer(int id, const std::string &csv)
{
    return "<layer id=\"" + std::to_string(id) + "\" name=\"l" + std::to_string(id) +
           "\" width=\"4\" height=\"2\"><data encoding=\"csv\">" + csv + "</data></layer>\n";
}

std::string MapText(const std::string &properties, const std::string &layers, bool separate = true)
{
    return "<?xml version=\"1.0\"?><map orientation=\"orthogonal\" width=\"4\" height=\"2\" tilewidth=\"16\" "
           "tileheight=\"8\">" +
           properties + embeddedTileset + (separate ? separateTileset : "") + layers + "</map>";
}

// An empty argument leaves its property out altogether instead of writing an empty value. The
// unrelated "name" property is always there, so the surface is never the first one read.
std::string MapProperties(const std::string &surface, const std::string &outside = "")
{
    std::string text = "<properties><property name=\"name\" value=\"x\"/>";
    if (!surface.empty())
    {
        text += "<property name=\"surface\" value=\"" + surface + "\"/>";
    }
    if (!outside.empty())
    {
        text += "<property name=\"outside\" value=\"" + outside + "\"/>";
    }
    return text + "</properties>";
}

// The string is indexed by the enum's value, so its letters must follow the order of Surface:
// road, grass, sand, ice, wall from 0 to 4. A surface added to the enum needs a letter at the same
// place here.
char Letter(Surface surface)
{
    return "RGSIW"[static_cast<int>(surface)];
}

struct SurfaceCase
{
    const char *name;
    std::string map;
    // The surface at each cell's centre, row by row, then outside the map.
    std::string cells;
    char outside;
    // What Any() must answer. It is true as soon as a cell, the map's own surface or its outside
    // is something other than road, even when all cells are road.
    bool any;
};

class MapSurfacesTest : public MapFilesTest
{
};

TEST_F(MapSurfacesTest, TopmostLayerWithASurfaceDecidesThenTheMapsOwn)
{
    // In the case of two layers the upper row, "2,3,0,5", gives W, G, G, S: wall and sand cover
    // the grass, while the tile without a surface and the empty cell let it show. The unknown
    // surface of gid 4 in the lower row lets it show too. The gid 2147483649 is 2^31 + 1, gid 1
    // with the horizontal flip bit, so it must still read as grass.
    const std::vector<SurfaceCase> cases = {
        {"only tiles without a surface painted", MapText("", Layer(1, "3,3,3,3,3,3,3,3"), false), "RRRRRRRR",
         'R', false},
        {"one layer, flipped cells keep their tile's surface",
         MapText("", Layer(1, "1,2,5,6,3,2147483649,4,0")), "GWSIRGRR", 'R', true},
        {"a later layer covers an earlier one; tiles without a surface and empty cells pass through",
         MapText("", Layer(1, "1,1,1,1,1,1,1,1") + Layer(2, "2,3,0,5,6,4,3,0")), "WGGSIGGG", 'R', true},
        {"a layer shorter than the map covers only its cells",
         MapText("", Layer(1, "1,1,1,1,1,1,1,1") + Layer(2, "6,6")), "IIGGGGGG", 'R', true},
        {"the map's surface where no layer gives one, and outside",
         MapText(MapProperties("sand"), Layer(1, "3,1,0,0,0,0,0,2")), "SGSSSSSW", 'S', true},
        {"the map's outside", MapText(MapProperties("", "wall"), Layer(1, "1,0,0,0,0,0,0,0")), "GRRRRRRR",
         'W', true},
        {"the map's surface and outside", MapText(MapProperties("ice", "grass"), Layer(1, "3,3,3,3,3,3,3,3")),
         "IIIIIIII", 'G', true},
        {"unknown values name no surface", MapText(MapProperties("mud", "lava"), Layer(1, "4,4,1,4,4,4,4,4")),
         "RRGRRRRR", 'R', true},
        {"all road declared is no surface",
         MapText(MapProperties("road", "road"), Layer(1, "3,3,3,3,3,3,3,3")), "RRRRRRRR", 'R', false},
    };
    for (const SurfaceCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        files = {{"/maps/track.tmx", c.map}, {"/maps/sets/rough.tsx", separateFile}};
        ASSERT_TRUE(Load("/maps/track.tmx"));
        const RayTiled::MapSurfaces &surfaces = tiledMap.surfaces;
        EXPECT_EQ(surfaces.Any(), c.any);
        std::string found;
        // Rows outside and columns inside, so that the letters join up in the order of the CSV and
        // of the expected string.
        for (int row = 0; row < rows; row++)
        {
            for (int column = 0; column < columns; column++)
            {
                // Each cell's corners and centre.
                const float left = column * 16.0f;
                // A cell is 8 pixels high because the map says so, although the tilesets' tiles
                // are 16 high.
                const float top = row * 8.0f;
                const Surface centre = RayTiled::SurfaceAt(surfaces, {left + 8.0f, top + 4.0f});
                EXPECT_EQ(RayTiled::SurfaceAt(surfaces, {left, top}), centre) << column << ", " << row;
                // The far corner stays a hundredth of a pixel inside, since x = 16 already belongs
                // to the next column.
                EXPECT_EQ(RayTiled::SurfaceAt(surfaces, {left + 15.99f, top + 7.99f}), centre)
                    << column << ", " << row;
                found += Letter(centre);
            }
        }
        EXPECT_EQ(found, c.cells);
        // The right and bottom edges, 4 * 16 = 64 and 2 * 8 = 16, already count as outside, while
        // 0 is inside. NaN compares false with every number, so a test for x < 0 or x >= 64 alone
        // would let it through to the table.
        const std::vector<Vector2> outsidePoints = {{-0.01f, 4.0f},      {64.0f, 4.0f},
                                                    {8.0f, -0.01f},      {8.0f, 16.0f},
                                                    {-1000.0f, 1000.0f}, {std::nanf(""), 4.0f}};
        for (const Vector2 point : outsidePoints)
        {
            EXPECT_EQ(Letter(RayTiled::SurfaceAt(surfaces, point)), c.outside) << point.x << ", " << point.y;
        }
        // The table ends at its last cell that differs from the map's surface.
        EXPECT_TRUE(surfaces.cells.empty() || surfaces.cells.back() != surfaces.inside);
    }
}

TEST_F(MapSurfacesTest, TilesetTablesHoldAByteATileOnlyWhenATileHasASurface)
{
    files = {{"/maps/track.tmx", MapText("", Layer(1, "1,2,3,4,5,6,0,0"))},
             {"/maps/sets/rough.tsx", separateFile}};
    ASSERT_TRUE(Load("/maps/track.tmx"));
    const RayTiled::TilesetInfo &ground = tiledMap.tilesets.at(1);
    // The table is indexed by tile id, not gid. The last two entries differ although both let
    // lower layers show: id 2 has no surface property, id 3 has one with an unknown value.
    EXPECT_EQ(ground.tileSurfaces,
              (std::vector<uint8_t>{static_cast<uint8_t>(Surface::Grass), static_cast<uint8_t>(Surface::Wall),
                                    RayTiled::tileWithoutSurface, RayTiled::tileUnknownSurface}));
    EXPECT_EQ(tiledMap.tilesets.at(5).tileSurfaces.size(), 2u);

    // Tile ids past the tiles cut, or negative, name no tile; a tileset without the property has
    // no table.
    const std::string stray = "<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\">"
                              "<image source=\"ground.png\" width=\"32\" height=\"16\"/>" +
                              Tile(2, "wall") + Tile(-1, "wall") +
                              "</tileset>"
                              "<tileset firstgid=\"3\" tilewidth=\"16\" tileheight=\"16\">"
                              "<image source=\"ground.png\" width=\"32\" height=\"16\"/></tileset>";
    // The first tileset cuts 32 / 16 = 2 tiles, ids 0 and 1, so id 2 is the first past the end.
    // Gid 3 belongs to the second tileset, and the wall must not reach it.
    files["/maps/stray.tmx"] = "<map orientation=\"orthogonal\" width=\"4\" height=\"2\" tilewidth=\"16\" "
                               "tileheight=\"8\">" +
                               stray + Layer(1, "1,2,3,4,1,2,3,4") + "</map>";
    ASSERT_TRUE(Load("/maps/stray.tmx"));
    EXPECT_EQ(tiledMap.tilesets.at(1).tileSurfaces,
              (std::vector<uint8_t>{RayTiled::tileWithoutSurface, RayTiled::tileWithoutSurface}));
    EXPECT_TRUE(tiledMap.tilesets.at(3).tileSurfaces.empty());
    EXPECT_FALSE(tiledMap.surfaces.Any());
}

TEST(MapSurfaces, TheShippedMapsHaveNoSurface)
{
    for (const char *path : {"assets/map1.tmx", "assets/circuits/figure8.tmx"})
    {
        SCOPED_TRACE(path);
        RayTiled::MapSurfaces surfaces;
        // Starting from wall shows that the call replaces what the struct held before, as the
        // shipped maps must end with no surface at all.
        surfaces.inside = Surface::Wall;
        EXPECT_EQ(RayTiled::MapFailureWithoutPictures(std::string(ZORVANTS_SOURCE_DIR) + "/" + path, nullptr,
                                                      &surfaces),
                  "");
        EXPECT_FALSE(surfaces.Any());
        // A positive column count shows that the map's size reached the struct, so Any() is not
        // false merely for want of a map.
        EXPECT_GT(surfaces.columns, 0);
    }
}

} // namespace
