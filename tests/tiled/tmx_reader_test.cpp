/*
 * Builds small Tiled maps as XML text, loads them through the fixture's Load or LoadMapFile and
 * compares the tilesets, layers, cells and textures then found in the global tiledMap with
 * expected values. Map, Tileset and CsvLayer compose the text; a test stores it in `files` under
 * the path it will load and gives picture sizes in `images` where they matter. Paths asked of the
 * texture loader gather in texturePaths, warnings in messages. tiledMap is shared by the whole
 * program, so a test sees there the outcome of the latest load, and replaced loaders or readers
 * are held in SeamGuard variables across the loads they serve.
 */
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tiled/map_files.h"
#include "tiled/map_model.h"
#include "tiled/map_model_testing.h"
#include "tiled/tmx_reader.h"

using RayTiled::tiledMap;

namespace
{

// A map of the given orientation around the given children.
std::string Map(const std::string &children, const std::string &orientation = "orthogonal")
{
    // The map is 3 x 2 cells of 16 x 8 pixels whatever the children declare.
    // ReadsMapTilesetsAndLayers relies on these four numbers differing from the layers' own 9 x 9.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"" + orientation +
           "\" width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"8\">\n" + children + "</map>\n";
}

// A tileset with its picture inside the map text. `extra` lands right behind another attribute, so
// it must start with a space; tileWidth is text so that a case can pass "7.5". Width and height
// are the declared picture size, from which tiles are cut, and may differ from the size of the
// texture that gets loaded.
std::string Tileset(int firstGid, const std::string &image, int width, int height,
                    const std::string &extra = "", const std::string &tileWidth = "16")
{
    return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" tilewidth=\"" + tileWidth +
           "\" tileheight=\"16\"" + extra + "><image source=\"" + image + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"/></tileset>\n";
}

// A layer whose cells are given as CSV text. Its declared 9 x 9 matches neither the map's 3 x 2
// nor the number of cells passed, so a reader that took its sizes from here would fail the size
// checks.
std::string CsvLayer(int id, const std::string &name, const std::string &csv)
{
    return "<layer id=\"" + std::to_string(id) + "\" name=\"" + name + "\" width=\"9\" height=\"9\">" +
           "<data encoding=\"csv\">\n" + csv + "\n</data></layer>\n";
}

// The cast is unchecked: the layer at the index must be a tile layer, which is why tests look at
// an object group through the base pointer instead. An index past the end throws from at().
const RayTiled::TileLayer &TileLayerAt(size_t index)
{
    return static_cast<const RayTiled::TileLayer &>(*tiledMap.layers.at(index));
}

// One row of CutsTheImageIntoTileRectangles: what goes into the tileset tag and the rectangles
// that must come out, listed row by row from the top and left to right within a row.
struct RectangleCase
{
    const char *name;
    // Passed as Tileset's `extra`, so a non-empty value begins with a space.
    std::string attributes;
    std::string tileWidth;
    int imageWidth;
    int imageHeight;
    std::vector<Rectangle> expected;
};

class TmxReader : public MapFilesTest
{
protected:
    // Pictures load as textures of their own, numbered 1, 2, ... in the order the reader asks for
    // them, sized from `images`; every texture the reader gives back is recorded in `unloaded`.
    SeamGuard NumberPictures()
    {
        // The lambda holds `this`, so the guard belongs in the test body, where it goes before the
        // fixture does. images.at throws for a path without an entry: a test using this loader
        // must give a size for every picture it expects to be loaded.
        return RayTiled::SetTextureLoader(
            [this](const std::string &path)
            {
                texturePaths.push_back(path);
                Texture2D texture = {};
                texture.id = ++picturesNumbered;
                texture.width = int(images.at(path).x);
                texture.height = int(images.at(path).y);
                return texture;
            });
    }
    SeamGuard RecordUnloads()
    {
        // Ids are kept in the order of the calls, so a test can check the order of unloading as
        // well as that nothing is unloaded twice.
        return RayTiled::SetTextureUnloader([this](Texture2D texture) { unloaded.push_back(texture.id); });
    }

    // Raised before use, so the first picture gets id 1 and 0 stays free to mean a tileset without
    // a texture.
    unsigned picturesNumbered = 0;
    std::vector<unsigned> unloaded;
};

} // namespace

TEST_F(TmxReader, ReadsMapTilesetsAndLayers)
{
    // 2147483650 is 2147483648 + 2: the top bit marks a horizontal flip and the rest is gid 2,
    // which is what the checks on cells[5] expect. The line break inside the CSV must not add or
    // lose a cell.
    files["/maps/track.tmx"] =
        Map(Tileset(1, "tiles.png", 32, 16) + CsvLayer(7, "road", "1,2,3,\n4,0,2147483650") +
            "<objectgroup id=\"8\" name=\"marks\"/>\n" + CsvLayer(9, "top", "1"));
    images["/maps/tiles.png"] = {32, 16};

    EXPECT_TRUE(Load("/maps/track.tmx"));
    EXPECT_EQ(RayTiled::mapCamera, &camera);
    ASSERT_EQ(tiledMap.tilesets.size(), 1u);
    const RayTiled::TilesetInfo &tileset = tiledMap.tilesets.at(1);
    EXPECT_EQ(tileset.firstGid, 1);
    EXPECT_EQ(tileset.texture.width, 32);
    // The declared 32 x 16 picture holds 32 / 16 = 2 tiles across and one down.
    EXPECT_EQ(tileset.tiles.size(), 2u);
    // The object group counts as a layer and keeps its place between the two tile layers, so
    // drawing order follows the order in the file.
    ASSERT_EQ(tiledMap.layers.size(), 3u);
    const RayTiled::TileLayer &road = TileLayerAt(0);
    EXPECT_EQ(road.id, 7);
    EXPECT_EQ(road.name, "road");
    // The map's sizes, not the layer's own "width" and "height".
    EXPECT_EQ(road.width, 3.0f);
    EXPECT_EQ(road.height, 2.0f);
    EXPECT_EQ(road.tileWidth, 16.0f);
    EXPECT_EQ(road.tileHeight, 8.0f);
    ASSERT_EQ(road.cells.size(), 6u);
    EXPECT_EQ(road.cells[5].gid, 2);
    EXPECT_EQ(road.cells[5].flags, RayTiled::flipHorizontal);
    EXPECT_EQ(tiledMap.layers[1]->type, RayTiled::LayerType::Object);
    EXPECT_EQ(tiledMap.layers[1]->id, 8);
    EXPECT_EQ(TileLayerAt(2).name, "top");
}

TEST_F(TmxReader, RefusesMapsItCannotRead)
{
    struct Case
    {
        const char *name;
        std::string text;
    };
    // Every row but the last fails before anything is kept that the test looks at afterwards. "no
    // tileset" has to stay last, because the checks after the loop read the layers its load left
    // in tiledMap.
    const std::vector<Case> cases = {
        {"isometric", Map(Tileset(1, "tiles.png", 16, 16), "isometric")},
        {"hexagonal", Map(Tileset(1, "tiles.png", 16, 16), "hexagonal")},
        {"orientation in other case", Map(Tileset(1, "tiles.png", 16, 16), "Orthogonal")},
        {"no orientation", "<map width=\"1\" height=\"1\"><tileset firstgid=\"1\"/></map>"},
        {"no map element", "<tileset firstgid=\"1\"/>"},
        {"malformed XML", "<map orientation=\"orthogonal\"><layer></map>"},
        {"no tileset", Map(CsvLayer(1, "kept", "1,2"))},
    };
    for (const Case &c : cases)
    {
        // Cleared for each case, otherwise the camera registered by the case before would satisfy
        // the check even if a refused map did not register it.
        RayTiled::mapCamera = nullptr;
        files["/maps/bad.tmx"] = c.text;
        EXPECT_FALSE(Load("/maps/bad.tmx")) << c.name;
        EXPECT_EQ(RayTiled::mapCamera, &camera) << c.name;
        EXPECT_TRUE(tiledMap.tilesets.empty()) << c.name;
    }
    // A map without tilesets keeps the layers it read.
    ASSERT_EQ(tiledMap.layers.size(), 1u);
    EXPECT_EQ(TileLayerAt(0).cells.size(), 2u);
}

TEST_F(TmxReader, MissingFileLeavesAnEmptyMapWithTheCameraRegistered)
{
    // A good map goes in first, so the failed load has tilesets and layers to drop; on an empty
    // tiledMap the checks below would prove nothing.
    files["/maps/track.tmx"] = Map(Tileset(1, "tiles.png", 16, 16) + CsvLayer(1, "road", "1"));
    ASSERT_TRUE(Load("/maps/track.tmx"));
    EXPECT_FALSE(Load("/maps/missing.tmx"));
    EXPECT_EQ(RayTiled::mapCamera, &camera);
    EXPECT_TRUE(tiledMap.tilesets.empty());
    EXPECT_TRUE(tiledMap.layers.empty());
    // lastTileset points into tilesets, so it would dangle if it outlived the entries.
    EXPECT_EQ(tiledMap.lastTileset, nullptr);
}

TEST_F(TmxReader, CutsTheImageIntoTileRectangles)
{
    // A tile is cut wherever its top left corner lies inside the picture. For 100 x 40 that gives
    // x = 0, 16, ... 96 and y = 0, 16, 32, so 7 x 3 = 21 rectangles. The last column reaches to
    // 112 and the last row to 48, and both keep their full 16 x 16 size.
    std::vector<Rectangle> grid100x40;
    for (float y : {0.0f, 16.0f, 32.0f})
    {
        for (float x = 0.0f; x <= 96.0f; x += 16.0f)
        {
            grid100x40.push_back({x, y, 16, 16});
        }
    }
    // With margin 1 and spacing 1 the step is 17: x runs 1, 18 and stops at 35, y stops at 18,
    // leaving two tiles. Width 7.5 steps by 7, giving x = 0, 7, 14. Spacing -16 makes the step 0
    // and -20 makes it -4; neither would ever reach the far edge, so such tilesets must yield no
    // tiles. A margin of 8 is expected to leave no room in 16 pixels.
    const std::vector<RectangleCase> cases = {
        {"100 x 40, tiles past the edge included", "", "16", 100, 40, grid100x40},
        {"margin 1 and spacing 1",
         " margin=\"1\" spacing=\"1\"",
         "16",
         35,
         18,
         {{1, 1, 16, 16}, {18, 1, 16, 16}}},
        {"fractional tile size steps by its whole part",
         "",
         "7.5",
         16,
         16,
         {{0, 0, 7.5f, 16}, {7, 0, 7.5f, 16}, {14, 0, 7.5f, 16}}},
        {"empty image", "", "16", 0, 0, {}},
        {"zero step", " spacing=\"-16\"", "16", 64, 64, {}},
        {"negative step", " spacing=\"-20\"", "16", 64, 64, {}},
        {"zero step across only", "", "0", 64, 64, {}},
        {"margin filling the image", " margin=\"8\"", "16", 16, 16, {}},
    };
    for (const RectangleCase &c : cases)
    {
        files["/maps/grid.tmx"] =
            Map(Tileset(1, "tiles.png", c.imageWidth, c.imageHeight, c.attributes, c.tileWidth));
        Load("/maps/grid.tmx");
        ASSERT_EQ(tiledMap.tilesets.size(), 1u) << c.name;
        const std::vector<Rectangle> &tiles = tiledMap.tilesets.at(1).tiles;
        // A fatal check, because the loop below indexes c.expected by the length of tiles.
        ASSERT_EQ(tiles.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < tiles.size(); i++)
        {
            EXPECT_EQ(tiles[i].x, c.expected[i].x) << c.name << " " << i;
            EXPECT_EQ(tiles[i].y, c.expected[i].y) << c.name << " " << i;
            EXPECT_EQ(tiles[i].width, c.expected[i].width) << c.name << " " << i;
            EXPECT_EQ(tiles[i].height, c.expected[i].height) << c.name << " " << i;
        }
    }
}

// The declared size comes from the file and may be absurd: 2000000000 / 16 would be 125 million
// rectangles. Gids fit in 16 bits, so rectangles past gid 65535 could never be used and must not
// be made.
TEST_F(TmxReader, HugeDeclaredImagesStayBoundedByTheReachableGids)
{
    struct Case
    {
        const char *name;
        int firstGid;
        int width;
        int height;
        size_t tiles;
    };
    // The expected count is 65536 - firstGid: 65535 from 1, 536 from 65000, 65536 from 0 and 65436
    // from 100. The widest int also covers the arithmetic, since adding a step to a position near
    // 2147483647 would overflow an int.
    const std::vector<Case> cases = {
        {"two billion pixels wide", 1, 2000000000, 16, 65535},
        {"two billion pixels high", 1, 16, 2000000000, 65535},
        {"both, from a high first gid", 65000, 2000000000, 2000000000, 536},
        {"first gid 0", 0, 2000000000, 16, 65536},
        {"widest int", 100, 2147483647, 2147483647, 65436},
    };
    for (const Case &c : cases)
    {
        files["/maps/huge.tmx"] = Map(Tileset(c.firstGid, "tiles.png", c.width, c.height));
        Load("/maps/huge.tmx");
        ASSERT_EQ(tiledMap.tilesets.size(), 1u) << c.name;
        // Taken through begin() since the key changes with each case and the map holds a single
        // entry.
        EXPECT_EQ(tiledMap.tilesets.begin()->second.tiles.size(), c.tiles) << c.name;
    }
}

TEST_F(TmxReader, ResolvesImagesAgainstTheMapFolder)
{
    // A leading "../" does not climb out of the map's folder: "../gfx/tiles.png" is looked up as
    // /maps/gfx/tiles.png. The dot of ".hidden.png" belongs to the name and has to survive the
    // same treatment.
    files["/maps/track.tmx"] = Map(Tileset(1, "./tiles.png", 16, 16) + Tileset(2, "tiles.png", 16, 16) +
                                   Tileset(3, "../gfx/tiles.png", 16, 16) +
                                   Tileset(4, "gfx/a/b.png", 16, 16) + Tileset(5, ".hidden.png", 16, 16));
    ASSERT_TRUE(Load("/maps/track.tmx"));
    // ./tiles.png and tiles.png are one picture, loaded once.
    EXPECT_EQ(texturePaths, (std::vector<std::string>{"/maps/tiles.png", "/maps/gfx/tiles.png",
                                                      "/maps/gfx/a/b.png", "/maps/.hidden.png"}));
}

// The later tileset replaces the texture, but its tiles are added behind those already there.
// first.png gives two tiles side by side and second.png two above each other, so tiles[1] is the
// right half of the first and tiles[3] the lower half of the second.
TEST_F(TmxReader, TilesetsSharingAFirstGidShareOneEntry)
{
    files["/maps/track.tmx"] = Map(Tileset(1, "first.png", 32, 16) + Tileset(1, "second.png", 16, 32));
    images["/maps/first.png"] = {32, 16};
    images["/maps/second.png"] = {16, 32};
    ASSERT_TRUE(Load("/maps/track.tmx"));
    ASSERT_EQ(tiledMap.tilesets.size(), 1u);
    const RayTiled::TilesetInfo &tileset = tiledMap.tilesets.at(1);
    EXPECT_EQ(tileset.texture.width, 16);
    EXPECT_EQ(tileset.texture.height, 32);
    ASSERT_EQ(tileset.tiles.size(), 4u);
    EXPECT_EQ(tileset.tiles[1].x, 16.0f);
    EXPECT_EQ(tileset.tiles[3].y, 16.0f);
}

TEST_F(TmxReader, EveryTextureLoadedIsUnloadedOnce)
{
    // Each picture loads as a texture of its own id; a tileset that replaces the entry of one
    // with the same first gid must not leave the texture it replaced behind.
    unsigned nextId = 1;
    // Declared ahead of the guards, as the lambdas write to these locals by reference and must not
    // outlive them. The local `unloaded` hides the fixture's member of that name.
    std::vector<unsigned> loaded;
    std::vector<unsigned> unloaded;
    const SeamGuard numbered = RayTiled::SetTextureLoader(
        [&](const std::string &)
        {
            Texture2D texture = {};
            texture.id = nextId++;
            loaded.push_back(texture.id);
            return texture;
        });
    const SeamGuard recorded =
        RayTiled::SetTextureUnloader([&](Texture2D texture) { unloaded.push_back(texture.id); });
    // Traced through: a is 1, b is 2 and replaces it, so 1 is unloaded; c is 3 under gid 9; d is 4
    // and replaces b, so 2 is unloaded. That leaves 4 under gid 1 and 3 under gid 9, which
    // UnloadMap gives back in that order.
    files["/maps/track.tmx"] = Map(Tileset(1, "a.png", 16, 16) + Tileset(1, "b.png", 16, 16) +
                                   Tileset(9, "c.png", 16, 16) + Tileset(1, "d.png", 16, 16));
    ASSERT_TRUE(Load("/maps/track.tmx"));
    EXPECT_EQ(loaded, (std::vector<unsigned>{1, 2, 3, 4}));
    EXPECT_EQ(unloaded, (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(tiledMap.tilesets.at(1).texture.id, 4u);
    // a, b and d each added one 16 x 16 tile, though their textures replaced one another.
    EXPECT_EQ(tiledMap.tilesets.at(1).tiles.size(), 3u);
    RayTiled::UnloadMap();
    EXPECT_EQ(unloaded, (std::vector<unsigned>{1, 2, 4, 3}));
}

// Maps are checked while the title screen shows, with the last race's map loaded: the check leaves
// that map, its textures and its camera exactly as they were, whether the map checked loads or not.
TEST_F(TmxReader, CheckingAMapLeavesTheLoadedMapAsItWas)
{
    const SeamGuard numbered = NumberPictures();
    const SeamGuard recorded = RecordUnloads();
    files["/maps/track.tmx"] = Map(Tileset(1, "tiles.png", 32, 16) + CsvLayer(7, "road", "1,2,3,\n4,0,2"));
    files["/maps/other.tmx"] =
        Map(Tileset(1, "other.png", 16, 16) + CsvLayer(1, "a", "1") + CsvLayer(2, "b", "1"));
    images["/maps/tiles.png"] = {32, 16};
    ASSERT_TRUE(Load("/maps/track.tmx"));
    // Addresses are kept besides the contents, so that a map taken out and rebuilt with equal
    // values would still fail the checks below.
    const RayTiled::LayerInfo *road = tiledMap.layers.at(0).get();
    const RayTiled::TilesetInfo *tileset = &tiledMap.tilesets.at(1);

    // An empty text means the map would load. other.png has no entry in `images`, so the numbering
    // loader would throw if the check asked for that picture.
    EXPECT_EQ(RayTiled::MapFailureWithoutPictures("/maps/other.tmx"), "");
    EXPECT_NE(RayTiled::MapFailureWithoutPictures("/maps/none.tmx"), "");

    ASSERT_EQ(tiledMap.layers.size(), 1u);
    EXPECT_EQ(tiledMap.layers[0].get(), road);
    EXPECT_EQ(TileLayerAt(0).cells.size(), 6u);
    ASSERT_EQ(tiledMap.tilesets.size(), 1u);
    EXPECT_EQ(&tiledMap.tilesets.at(1), tileset);
    EXPECT_EQ(tileset->texture.id, 1u);
    EXPECT_EQ(tiledMap.pictures.size(), 1u);
    EXPECT_EQ(RayTiled::mapCamera, &camera);
    EXPECT_TRUE(unloaded.empty());
    // The failed check of none.tmx hands its reason to the caller and reports nothing itself.
    // messages.front() is evaluated only if the expectation fails, when there is a message to
    // show.
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(TmxReader, TilesetsTogetherHoldAtMostEveryGid)
{
    // One load: the tilesets in file order, the number of tiles each first gid should end up with,
    // and the messages expected.
    struct Case
    {
        const char *name;
        std::string tilesets;
        std::map<uint16_t, size_t> tiles;
        std::vector<std::string> messages;
    };
    // A 200 x 200 picture of 1 x 1 tiles is cut into 40000 rectangles where gids reach them.
    auto dots = [](int firstGid)
    {
        return "<tileset firstgid=\"" + std::to_string(firstGid) +
               "\" tilewidth=\"1\" tileheight=\"1\"><image source=\"dots.png\" width=\"200\" "
               "height=\"200\"/></tileset>\n";
    };
    const std::string tilesLeftOut = ": tiles left out, the map's tilesets hold 65536 at most";
    // Two limits act here. Reach: from 30000 a tileset gets 65536 - 30000 = 35536 tiles, without a
    // message. Shared total: 30000 are then left, so tileset 1 gets those instead of its 40000 and
    // is named in the message, and tileset 60000 gets none. The message is given once, for the
    // first tileset cut short by the total. In the third case 40000 + 25536 is exactly 65536,
    // which is still silent.
    const std::vector<Case> cases = {
        {"the first reaching only its gids, the second taking what is left",
         dots(30000) + dots(1) + dots(60000),
         {{30000, 35536}, {1, 30000}, {60000, 0}},
         {"Map tileset 1 on" + tilesLeftOut}},
        {"all of them fitting", dots(1) + Tileset(40001, "tiles.png", 16, 16), {{1, 40000}, {40001, 1}}, {}},
        {"exactly every gid", dots(0) + dots(40000), {{0, 40000}, {40000, 25536}}, {}},
        {"one past every gid",
         dots(0) + dots(40000) + dots(7),
         {{0, 40000}, {40000, 25536}, {7, 0}},
         {"Map tileset 7 on" + tilesLeftOut}},
    };
    for (const Case &c : cases)
    {
        // Messages pile up across loads, so each case starts from an empty list.
        messages.clear();
        files["/maps/sets.tmx"] = Map(c.tilesets);
        ASSERT_TRUE(Load("/maps/sets.tmx")) << c.name;
        std::map<uint16_t, size_t> tiles;
        for (const auto &[firstGid, tileset] : tiledMap.tilesets)
        {
            tiles[firstGid] = tileset.tiles.size();
        }
        EXPECT_EQ(tiles, c.tiles) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
    }
}

// 65541 is 65536 + 5, so both the key and the stored firstGid come out as 5.
TEST_F(TmxReader, FirstGidKeyKeepsItsLow16Bits)
{
    files["/maps/track.tmx"] = Map(Tileset(65536 + 5, "tiles.png", 16, 16));
    ASSERT_TRUE(Load("/maps/track.tmx"));
    ASSERT_EQ(tiledMap.tilesets.count(5), 1u);
    EXPECT_EQ(tiledMap.tilesets.at(5).firstGid, 5);
}

TEST_F(TmxReader, ReadsSeparateTilesetFiles)
{
    // The separate file's own firstgid is ignored, and the picture of a tileset kept in a
    // subfolder is still looked up in the map's folder.
    files["/maps/track.tmx"] =
        Map("<tileset firstgid=\"10\" source=\"sets/road.tsx\"/>\n" + Tileset(1, "inline.png", 16, 16));
    files["/maps/sets/road.tsx"] = "<?xml version=\"1.0\"?>\n<tileset firstgid=\"99\" name=\"road\" "
                                   "tilewidth=\"16\" tileheight=\"16\" margin=\"0\">\n"
                                   " <image source=\"road.png\" width=\"48\" height=\"16\"/>\n</tileset>\n";
    images["/maps/road.png"] = {48, 16};
    ASSERT_TRUE(Load("/maps/track.tmx"));
    ASSERT_EQ(tiledMap.tilesets.size(), 2u);
    EXPECT_EQ(tiledMap.tilesets.count(99), 0u);
    // 48 / 16 = 3 tiles, cut from the size declared in the separate file under the first gid that
    // the map gives.
    EXPECT_EQ(tiledMap.tilesets.at(10).tiles.size(), 3u);
    EXPECT_EQ(tiledMap.tilesets.at(10).texture.width, 48);
    // Pictures are asked for in tileset order, and the separate file is read at its place in the
    // map, ahead of the inline tileset.
    EXPECT_EQ(texturePaths.front(), "/maps/road.png");
}

TEST_F(TmxReader, MissingSeparateTilesetStopsTheRead)
{
    // The unreadable tileset sits in the middle: what comes before it stays in tiledMap, what
    // comes after is not read. A caller that gets false may therefore find half a map there.
    files["/maps/track.tmx"] = Map(Tileset(1, "a.png", 16, 16) + CsvLayer(1, "before", "1") +
                                   "<tileset firstgid=\"5\" source=\"missing.tsx\"/>\n" +
                                   Tileset(6, "b.png", 16, 16) + CsvLayer(2, "after", "1"));
    files["/maps/broken.tmx"] = Map("<tileset firstgid=\"5\" source=\"broken.tsx\"/>\n");
    files["/maps/broken.tsx"] = "<tileset><image></tileset>";
    EXPECT_FALSE(Load("/maps/track.tmx"));
    ASSERT_EQ(tiledMap.tilesets.size(), 1u);
    EXPECT_EQ(tiledMap.tilesets.count(1), 1u);
    ASSERT_EQ(tiledMap.layers.size(), 1u);
    EXPECT_EQ(tiledMap.layers[0]->name, "before");
    // A malformed tileset file fails the load just as a missing one does. The entry from the track
    // loaded before is gone, since each load starts by dropping the old map.
    EXPECT_FALSE(Load("/maps/broken.tmx"));
    EXPECT_TRUE(tiledMap.tilesets.empty());
}

TEST_F(TmxReader, LastImageOfATilesetWins)
{
    // The image inside a tile element counts as well and replaces the sheet before it, so two
    // tiles (32 / 16) are expected and not four (64 / 16). sheet.png is not even loaded, which
    // shows that the picture is settled before the loader is asked. The second tile has no image
    // and changes nothing.
    files["/maps/track.tmx"] =
        Map("<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\">"
            "<image source=\"sheet.png\" width=\"64\" height=\"16\"/>"
            "<tile id=\"0\"><image source=\"one.png\" width=\"32\" height=\"16\"/></tile>"
            "<tile id=\"1\"><properties/></tile></tileset>\n");
    ASSERT_TRUE(Load("/maps/track.tmx"));
    EXPECT_EQ(texturePaths, std::vector<std::string>{"/maps/one.png"});
    EXPECT_EQ(tiledMap.tilesets.at(1).tiles.size(), 2u);
}

TEST_F(TmxReader, LayersWithoutReadableDataHaveNoCells)
{
    // Every form of data here must give an empty layer without failing the load. Encoding names
    // are matched by exact case, so "CSV" is as unknown as "xml".
    const struct
    {
        const char *name;
        const char *data;
    } layers[] = {
        {"no data", ""},
        {"tile elements", "<data><tile gid=\"1\"/><tile gid=\"2\"/></data>"},
        {"unknown encoding", "<data encoding=\"xml\">1,2</data>"},
        {"bad zlib", "<data encoding=\"base64\" compression=\"zlib\">\n   AAAAAA==\n  </data>"},
        {"bad base64", "<data encoding=\"base64\">%%%%</data>"},
        {"csv in upper case", "<data encoding=\"CSV\">1,2</data>"},
    };
    std::string children = Tileset(1, "tiles.png", 16, 16);
    int id = 1;
    for (const auto &layer : layers)
    {
        children += "<layer id=\"" + std::to_string(id++) + "\" name=\"" + layer.name + "\">" + layer.data +
                    "</layer>\n";
    }
    // A readable layer at the end shows that the reader carries on past the bad ones. It takes the
    // id left over from the loop.
    children += CsvLayer(id, "after them", "1,2");
    files["/maps/track.tmx"] = Map(children);
    ASSERT_TRUE(Load("/maps/track.tmx"));
    // Unreadable layers still hold their place and name in the list, so layer indices match the
    // order in the file.
    ASSERT_EQ(tiledMap.layers.size(), std::size(layers) + 1);
    for (size_t i = 0; i < std::size(layers); i++)
    {
        EXPECT_EQ(TileLayerAt(i).name, layers[i].name);
        EXPECT_TRUE(TileLayerAt(i).cells.empty()) << TileLayerAt(i).name;
    }
    EXPECT_EQ(TileLayerAt(std::size(layers)).cells.size(), 2u);
}

TEST_F(TmxReader, EveryEncodingFixtureLoadsTheSameCells)
{
    // The text is parsed where it lies: in raylib's buffer when the file is read from disk, in
    // the string a replaceable reader hands over otherwise.
    for (const bool fromDisk : {false, true})
    {
        // From disk the reader reads files as raylib does.
        const SeamGuard reader = fromDisk ? RayTiled::SetFileTextReader(nullptr) : ServeFilesFrom(files);
        // All forms are compared with the one list encodingFixtureCells, so plain, encoded and
        // compressed data must yield the same gids and flips.
        for (const LayerEncoding &form : layerEncodings)
        {
            SCOPED_TRACE(std::string(form.name) + (fromDisk ? " from disk" : " served"));
            std::string path = std::string("/fixtures/") + form.name + ".tmx";
            files[path] = EncodingFixture(form.name);
            if (fromDisk)
            {
                // The fixtures are read from the source tree, which must therefore be present
                // where the tests run. The served text set above goes unused in this branch.
                path = std::string(ZORVANTS_SOURCE_DIR) + "/tests/tiled/fixtures/encodings/" + form.name +
                       ".tmx";
            }
            ASSERT_TRUE(Load(path));
            ASSERT_EQ(tiledMap.layers.size(), 1u);
            const RayTiled::TileLayer &layer = TileLayerAt(0);
            ASSERT_EQ(layer.cells.size(), encodingFixtureCells.size());
            for (size_t i = 0; i < layer.cells.size(); i++)
            {
                EXPECT_EQ(layer.cells[i].gid, encodingFixtureCells[i].gid) << "cell " << i;
                EXPECT_EQ(layer.cells[i].flags, encodingFixtureCells[i].flags) << "cell " << i;
            }
        }
    }
}

TEST_F(TmxReader, ClearMapDropsEverything)
{
    files["/maps/track.tmx"] = Map(Tileset(1, "tiles.png", 16, 16) + CsvLayer(1, "road", "1"));
    ASSERT_TRUE(Load("/maps/track.tmx"));
    // Set by hand so that clearing has a pointer to reset; left alone it would point at an erased
    // entry.
    tiledMap.lastTileset = &tiledMap.tilesets.at(1);
    RayTiled::ClearMap();
    EXPECT_TRUE(tiledMap.tilesets.empty());
    EXPECT_TRUE(tiledMap.layers.empty());
    EXPECT_EQ(tiledMap.lastTileset, nullptr);
}

TEST_F(TmxReader, LoadXmlFileLooksInTheFolderItIsGiven)
{
    // Two files of one name with different root elements, so the root found tells which was read.
    // With an empty folder the name is used as it is, without a slash in front.
    files["/maps/a.xml"] = "<a/>";
    files["a.xml"] = "<b/>";
    RayTiled::XmlFile file;
    EXPECT_EQ(RayTiled::LoadXmlFile("", "a.xml", file).status, pugi::status_ok);
    EXPECT_TRUE(file.document.child("b"));
    EXPECT_EQ(RayTiled::LoadXmlFile("/maps", "a.xml", file).status, pugi::status_ok);
    EXPECT_TRUE(file.document.child("a"));
    // A file that cannot be read leaves the document and the text it points into as they were.
    EXPECT_NE(RayTiled::LoadXmlFile("/maps", "b.xml", file).status, pugi::status_ok);
    EXPECT_TRUE(file.document.child("a"));
}

TEST_F(TmxReader, TilesetsNamingOnePictureShareItsTexture)
{
    // Forty tilesets name one picture, two ways; one more names another. Each picture is
    // loaded once, and unloaded once.
    const SeamGuard pictures = NumberPictures();
    const SeamGuard recorded = RecordUnloads();
    images["/maps/big.png"] = {2048, 2048};
    images["/maps/other.png"] = {2048, 2048};
    std::string tilesets;
    // First gids run 1, 17, ... 625. Each tileset is cut into 2048 / 512 = 4 by 2048 / 16 = 128
    // tiles, so the forty stay well below 65536. Counted once per tileset, forty pictures of 2048
    // x 2048 would pass the 8192 x 8192 pixel budget, of which sixteen are the whole; shared, they
    // count as one.
    for (int i = 0; i < 40; i++)
    {
        tilesets += Tileset(1 + 16 * i, i % 2 == 0 ? "big.png" : "./big.png", 2048, 2048, "", "512");
    }
    tilesets += Tileset(1000, "other.png", 16, 16);
    files["/maps/track.tmx"] = Map(tilesets);
    ASSERT_TRUE(Load("/maps/track.tmx"));
    EXPECT_EQ(texturePaths, (std::vector<std::string>{"/maps/big.png", "/maps/other.png"}));
    ASSERT_EQ(tiledMap.tilesets.size(), 41u);
    for (const auto &[firstGid, tileset] : tiledMap.tilesets)
    {
        EXPECT_EQ(tileset.texture.id, firstGid == 1000 ? 2u : 1u) << firstGid;
    }
    RayTiled::UnloadMap();
    // Id 1 is held by forty tilesets, so unloading tileset by tileset would give it back forty
    // times.
    EXPECT_EQ(unloaded, (std::vector<unsigned>{1, 2}));
    EXPECT_TRUE(tiledMap.pictures.empty());
}

TEST_F(TmxReader, PicturesPastThePixelBudgetAreLeftOut)
{
    // a and b fill the budget of 8192 x 8192 pixels between them; c, however small, passes it
    // and is given back (its tileset has no name, so the message gives its first gid alone). A picture
    // already loaded costs nothing more, and one left out is neither loaded again nor told of again.
    const SeamGuard pictures = NumberPictures();
    const SeamGuard recorded = RecordUnloads();
    // 8192 x 4096 and 4096 x 8192 are 33554432 pixels each, together exactly the 67108864 allowed.
    // Reaching the limit is fine; the single pixel of c is one too many.
    images["/maps/a.png"] = {8192, 4096};
    images["/maps/b.png"] = {4096, 8192};
    images["/maps/c.png"] = {1, 1};
    // Wide tiles keep the tile count low: a gives 2 x 256 = 512. At 16 pixels it would ask for 512
    // x 256 = 131072 and bring in a message about tiles left out.
    const std::string wide = "4096";
    files["/maps/track.tmx"] =
        Map(Tileset(1, "a.png", 8192, 4096, " name=\"a\"", wide) +
            Tileset(600, "b.png", 4096, 8192, " name=\"b\"", wide) + Tileset(1200, "c.png", 1, 1) +
            Tileset(1300, "a.png", 8192, 4096, " name=\"a again\"", wide) +
            Tileset(1900, "c.png", 1, 1, " name=\"c again\""));
    Camera2D camera = {};
    // Called directly since the test needs the returned details, here the pictures left out, and
    // not just success or failure.
    const RayTiled::MapLoad load = RayTiled::LoadMapFile(&camera, "/maps/track.tmx");
    ASSERT_TRUE(load.loaded);
    EXPECT_EQ(texturePaths, (std::vector<std::string>{"/maps/a.png", "/maps/b.png", "/maps/c.png"}));
    EXPECT_EQ(tiledMap.tilesets.at(1).texture.id, 1u);
    EXPECT_EQ(tiledMap.tilesets.at(600).texture.id, 2u);
    EXPECT_EQ(tiledMap.tilesets.at(1300).texture.id, 1u);
    for (const uint16_t leftOut : {1200, 1900})
    {
        EXPECT_EQ(tiledMap.tilesets.at(leftOut).texture.id, 0u);
        EXPECT_EQ(tiledMap.tilesets.at(leftOut).texture.width, 0);
        // Its tiles are still cut from the declared picture: they draw nothing.
        EXPECT_EQ(tiledMap.tilesets.at(leftOut).tiles.size(), 1u);
    }
    // c was loaded as texture 3 before being turned down, so it has to be unloaded again.
    EXPECT_EQ(unloaded, std::vector<unsigned>{3});
    EXPECT_EQ(load.picturesLeftOut, std::vector<std::string>{"/maps/c.png"});
    EXPECT_EQ(messages,
              std::vector<std::string>{"Map tileset 1200: no picture, /maps/c.png would take the "
                                       "map's pictures past the 8192 x 8192 pixels they may hold together"});
    // The next load has the whole budget again.
    EXPECT_EQ(RayTiled::LoadMapFile(&camera, "/maps/track.tmx").picturesLeftOut.size(), 1u);
}

TEST_F(TmxReader, AFailedLoadSaysWhyNamingTheFile)
{
    // A tileset without an image is enough for a map to load, as the "loaded" case shows.
    files["/maps/sets/road.tsx"] = "<tileset tilewidth=\"16\" tileheight=\"16\"/>";
    files["/maps/sets/broken.tsx"] = "<tileset>\n<image></tileset>";
    const auto withTileset = [](const std::string &source)
    { return Map("<tileset firstgid=\"1\" source=\"" + source + "\"/>\n" + CsvLayer(1, "road", "1")); };
    struct Case
    {
        const char *name;
        std::string text; // empty: the map file is missing
        // Empty when the load should succeed; the same text is expected in load.failure and at the
        // end of the logged message.
        std::string failure;
    };
    // Byte positions count from 0 and point at the name in the mismatched closing tag. In the map
    // text the first line and its line break take bytes 0 to 30, the layer tag 31 to 37, and "</"
    // 38 and 39, so "map" starts at 40. The tileset text gives 19 in the same way.
    const std::vector<Case> cases = {
        {"loaded", withTileset("sets/road.tsx"), ""},
        {"missing", "", "the file cannot be read"},
        {"malformed XML", "<map orientation=\"orthogonal\">\n<layer></map>",
         "the file is not XML: Start-end tags mismatch at byte 40"},
        {"no map element", "<tileset firstgid=\"1\"/>", "no map element, so not a Tiled map"},
        {"isometric", Map(Tileset(1, "tiles.png", 16, 16), "isometric"),
         "the map's orientation is \"isometric\"; the game reads only orthogonal maps"},
        {"no tileset", Map(CsvLayer(1, "road", "1")), "it holds no tileset"},
        {"tileset file missing", withTileset("sets/none.tsx"),
         "its tileset file /maps/sets/none.tsx cannot be read"},
        {"tileset file not XML", withTileset("sets/broken.tsx"),
         "its tileset file /maps/sets/broken.tsx is not XML: Start-end tags mismatch at byte 19"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Removes the text of the case before, without which "missing" would find a file.
        files.erase("/maps/map.tmx");
        if (!c.text.empty())
        {
            files["/maps/map.tmx"] = c.text;
        }
        Camera2D camera = {};
        const RayTiled::MapLoad load = RayTiled::LoadMapFile(&camera, "/maps/map.tmx");
        EXPECT_EQ(load.loaded, c.failure.empty());
        EXPECT_EQ(load.failure, c.failure);
        EXPECT_EQ(messages, c.failure.empty()
                                ? std::vector<std::string>{}
                                : std::vector<std::string>{"Map /maps/map.tmx not loaded: " + c.failure});
    }
}

TEST_F(TmxReader, ASeparateTilesetNamedManyTimesIsReadOnce)
{
    std::vector<std::string> reads;
    // Replaces the fixture's reader to log each read. files.at throws on a path that was not set
    // up, so an unexpected read cannot pass unnoticed.
    const SeamGuard served = RayTiled::SetFileTextReader(
        [&](const std::string &path, std::string &text)
        {
            reads.push_back(path);
            text = files.at(path);
            return true;
        });
    std::string tilesets;
    for (int i = 0; i < 100; i++)
    {
        // First gids run 1, 5, ... 397 and the two files alternate, so a reader remembering just
        // the last file would read again at every step.
        tilesets += "<tileset firstgid=\"" + std::to_string(1 + 4 * i) + "\" source=\"" +
                    (i % 2 == 0 ? "road.tsx" : "grass.tsx") + "\"/>\n";
    }
    files["/maps/track.tmx"] = Map(tilesets);
    files["/maps/road.tsx"] =
        "<tileset tilewidth=\"16\" tileheight=\"16\"><image source=\"road.png\" width=\"64\" "
        "height=\"16\"/></tileset>";
    files["/maps/grass.tsx"] =
        "<tileset tilewidth=\"16\" tileheight=\"16\"><image source=\"grass.png\" width=\"32\" "
        "height=\"16\"/></tileset>";
    ASSERT_TRUE(Load("/maps/track.tmx"));
    EXPECT_EQ(reads, (std::vector<std::string>{"/maps/track.tmx", "/maps/road.tsx", "/maps/grass.tsx"}));
    ASSERT_EQ(tiledMap.tilesets.size(), 100u);
    // Gid 1 uses road.tsx with 64 / 16 = 4 tiles; 5 and 397 fall on odd i and use grass.tsx with
    // 32 / 16 = 2. The last one shows that a file kept from its first read still serves the
    // hundredth tileset.
    EXPECT_EQ(tiledMap.tilesets.at(1).tiles.size(), 4u);
    EXPECT_EQ(tiledMap.tilesets.at(5).tiles.size(), 2u);
    EXPECT_EQ(tiledMap.tilesets.at(397).tiles.size(), 2u);
}
