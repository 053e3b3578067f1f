// The map check's advice to map authors: one warning for each thing a map holds that the game
// reads otherwise than Tiled shows it, or not at all, naming the map, layer or tileset; none for
// a map without such things, the shipped circuits included.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapcheck/map_warnings.h"
#include "support/game_stores.h"
#include "support/png_file.h"
#include "support/scratch_folder.h"
#include "support/text_file.h"
#include "tiled/map_check_run.h"
#include "tiled/map_files.h"
#include "tiled/map_model.h"

using RayTiled::tiledMap;

namespace
{

// Pictures and tilesets named in the map resolve against /m, so the tests serve them as
// /m/ground.png, /m/sets/ground.tsx and so on.
const std::string mapPath = "/m/map.tmx";

// A case that passes attributes replaces the default, so it has to repeat the orientation unless
// that is the thing it changes. The map is 2 x 1 cells, enough for the two gids of a plain layer.
std::string Map(const std::string &children, const std::string &attributes = "orientation=\"orthogonal\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" " + attributes +
           " width=\"2\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">\n" + children + "</map>\n";
}

// Two 16 x 16 tiles in a 32 x 16 picture that the fixture serves.
std::string Tileset(const std::string &attributes = "",
                    const std::string &image = "width=\"32\" height=\"16\"",
                    const std::string &source = "ground.png", int firstGid = 1)
{
    // The attributes follow a closing quote directly, so they must begin with a space. The image
    // text lands inside the image element, which lets a case add "trans" there or leave the size
    // out.
    return "<tileset firstgid=\"" + std::to_string(firstGid) +
           "\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\"" + attributes + "><image source=\"" +
           source + "\" " + image + "/></tileset>\n";
}

// The attributes must begin with a space here too. By default the two cells hold gids 1 and 2, the
// two tiles of the default tileset.
std::string Layer(const std::string &attributes = "", const std::string &csv = "1,2")
{
    return "<layer id=\"1\" name=\"road\"" + attributes + "><data encoding=\"csv\">" + csv +
           "</data></layer>\n";
}

std::string Objects(const std::string &attributes, const std::string &objects)
{
    return "<objectgroup id=\"2\" name=\"checkpoints\"" + attributes + ">" + objects + "</objectgroup>\n";
}

// An ordinary checkpoint, with neither a template nor a class, so it earns no warning. Put first
// in a group, it also shows that "the first" in a warning means the first object concerned and not
// the group's first.
const std::string cp1 =
    "<object id=\"1\" name=\"cp1\" x=\"0\" y=\"0\" width=\"60\" height=\"60\"><ellipse/></object>";

// Each map holds exactly one thing to warn about, so a case also proves that its map earns no
// second warning.
struct WarningCase
{
    const char *name;
    std::string map;
    // A separate tileset file, served at its path; none when the path is empty.
    std::string tilesetPath;
    std::string tilesetText;
    // The one warning: how it begins (the map, layer or tileset it names) and what it says.
    std::string subject;
    // This may be empty where the subject says enough: an empty string is found in every text, so
    // the check on it then passes.
    std::string says;
    // The size of the picture ground.png really has.
    Vector2 picture = {32.0f, 16.0f};
};

class MapWarnings : public MapFilesTest
{
protected:
    // Loads the served map and asks for its warnings, standing in for the step that reads picture
    // files. The files, images and texturePaths of the fixture must be set up for the case
    // beforehand.
    std::vector<std::string> Warnings()
    {
        // The result of Load is dropped because some cases hold maps the game does not read, such
        // as isometric ones, and those must earn their warning all the same.
        Load(mapPath);
        // The fixture serves the listed pictures; every other one is missing.
        RayTiled::PictureHeaders pictures;
        for (const std::string &path : texturePaths)
        {
            // Indexing creates the entry before the picture is looked up. A picture that is not
            // served therefore stays in the list with a default header, which is what makes
            // lost.png come out as one that could not be read.
            RayTiled::PictureHeader &header = pictures[path];
            const auto found = images.find(path);
            if (found != images.end())
            {
                // The size set here is the picture's real one, which a case may make unlike the
                // size its map declares: 48 x 16 against 32 x 16 gives the warning about the
                // declared size.
                header.verdict = RayTiled::PictureVerdict::Readable;
                header.width = int32_t(found->second.x);
                header.height = int32_t(found->second.y);
            }
        }
        // The namespace is needed: inside this class the bare name MapWarnings means the fixture
        // itself and not the function.
        return RayTiled::MapWarnings(mapPath, tiledMap, pictures);
    }
};

// The end of the tool's report that lists the warnings, as JSON.
std::string WarningsJson(const std::vector<std::string> &warnings)
{
    // The text begins at the line break before the key and ends with the brace that closes the
    // report. Compared with the end of the output it therefore pins the whole list, and an extra
    // warning before or after the expected ones shows as a difference.
    std::string json = "\n \"warnings\": [";
    for (size_t i = 0; i < warnings.size(); i++)
    {
        // The comma goes before each item but the first, so an empty list comes out as [] with
        // nothing between the brackets.
        json += i == 0 ? "\n  \"" : ",\n  \"";
        for (const char c : warnings[i])
        {
            // Only quotes and backslashes are escaped, which is enough for the texts expected
            // here. Most of them quote a layer's or tileset's name.
            json += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
        }
        json += '"';
    }
    return json + "]}\n";
}

} // namespace

TEST_F(MapWarnings, OneForEachThingTheGameReadsOtherwise)
{
    // The gid 536870913 is 2^29 + 1, gid 1 with the diagonal flip bit. A picture 40 wide holds 40
    // / 16 = 2.5 tiles, counted as 3 by the game and 2 by Tiled. With margin 1 and spacing 2 tiles
    // start at 1, 19, 37 and 55; the fourth has only 3 of the 58 pixels left, hence 4 against 3.
    const std::vector<WarningCase> cases = {
        {"diagonal flip", Map(Tileset() + Layer("", "536870913,2")), "", "",
         "layer 1 \"road\": 1 cell flipped",
         "the game turns such a cell -90 degrees about its corner, while Tiled mirrors it across the "
         "diagonal"},
        {"partial tile across",
         Map(Tileset("", "width=\"40\" height=\"16\"") + Layer()),
         "",
         "",
         "tileset \"ground\" (first gid 1): its 40 x 16 picture is not a whole number of 16 x 16 tiles "
         "across",
         "its rows hold 3 tiles where Tiled's hold 2 and later tiles shift",
         {40.0f, 16.0f}},
        {"partial tile after margin and spacing",
         Map(Tileset(" margin=\"1\" spacing=\"2\"", "width=\"58\" height=\"18\"") + Layer()),
         "",
         "",
         "tileset \"ground\" (first gid 1): its 58 x 18 picture is not a whole number of 16 x 16 tiles "
         "(margin 1, "
         "spacing 2) across",
         "rows hold 4 tiles where Tiled's hold 3",
         {58.0f, 18.0f}},
        {"partial row",
         Map(Tileset("", "width=\"32\" height=\"20\"") + Layer()),
         "",
         "",
         "tileset \"ground\" (first gid 1): its 32 x 20 picture is not a whole number of 16 x 16 tiles down",
         "a partial row of tiles at the bottom",
         {32.0f, 20.0f}},
        {"overlapping ranges",
         Map(Tileset() + Tileset("", "width=\"32\" height=\"16\"", "ground.png", 2) + Layer()), "", "",
         "tileset \"ground\" (first gid 1) and tileset \"ground\" (first gid 2) overlap",
         "the 2 tiles of the first run past the first gid of the second; no gid is drawn from another "
         "picture than in Tiled"},
        // The first holds gids 1 to 4 and the second, of one tile, only gid 3.
        {"overlap that draws gids from the first",
         Map(Tileset("", "width=\"64\" height=\"16\"", "long.png") +
             Tileset("", "width=\"16\" height=\"16\"", "one.png", 3) + Layer()),
         "", "", "tileset \"ground\" (first gid 1) and tileset \"ground\" (first gid 3) overlap: the 4 tiles",
         "the game draws gid 4 from the first's picture, where Tiled looks it up in a tileset of a greater "
         "first gid"},
        {"data as tile elements",
         Map(Tileset() + "<layer id=\"1\" name=\"road\"><data><tile gid=\"1\"/>"
                         "<tile gid=\"2\"/></data></layer>\n"),
         "", "", "layer 1 \"road\": its data is written as <tile> elements",
         "the game reads only CSV and base64 data, so the layer gets no cells"},
        {"data without an encoding",
         Map(Tileset() + "<layer id=\"1\" name=\"road\"><data>1,2</data></layer>\n"), "", "",
         "layer 1 \"road\": its data has no encoding", "so the layer gets no cells"},
        {"data in an unknown encoding",
         Map(Tileset() + "<layer id=\"1\" name=\"road\"><data encoding=\"xml\">1,2</data></layer>\n"), "", "",
         "layer 1 \"road\": its data has the encoding \"xml\"", "so the layer gets no cells"},
        {"data in an unknown compression",
         Map(Tileset() +
             "<layer id=\"1\" name=\"road\"><data encoding=\"base64\" compression=\"lz4\">AQAAAA==</data>"
             "</layer>\n"),
         "", "", "layer 1 \"road\": its data is compressed with \"lz4\"",
         "the game reads only zlib, gzip and zstd, so the layer gets no cells"},
        {"collection of pictures",
         Map("<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\"><tile id=\"0\">"
             "<image source=\"cone.png\" width=\"16\" height=\"16\"/></tile><tile id=\"1\"><image "
             "source=\"ground.png\" width=\"32\" height=\"16\"/></tile></tileset>\n" +
             Layer()),
         "", "", "tileset \"ground\" (first gid 1): it is a collection of 2 pictures, one for each tile",
         "the game keeps only the last, ground.png, and cuts every tile of the tileset from it"},
        {"declared size unlike the picture's",
         Map(Tileset() + Layer()),
         "",
         "",
         "tileset \"ground\" (first gid 1): its image is declared 32 x 16 but its picture ground.png is 48 x "
         "16",
         "the game cuts its tiles by the declared size, Tiled by the picture's",
         {48.0f, 16.0f}},
        {"layer without an id", Map(Tileset() + "<layer name=\"Top\" visible=\"0\"/>\n"), "", "",
         "layer \"Top\" is hidden in Tiled", ""},
        {"layer without a name", Map(Tileset() + "<layer id=\"4\" visible=\"0\"/>\n"), "", "",
         "layer 4 is hidden in Tiled", ""},
        {"layer without an id or a name", Map(Tileset() + "<layer visible=\"0\"/>\n"), "", "",
         "layer without an id or a name is hidden in Tiled", ""},
        {"unnamed object from a template",
         Map(Tileset() + Layer() +
             Objects("", cp1 + "<object id=\"3\" template=\"ring.tx\" x=\"90\" y=\"0\"/>")),
         "", "", "object group 2 \"checkpoints\": 1 object made from a template, the first object 3;", ""},
        {"object without an id or a name, with a class",
         Map(Tileset() + Layer() + Objects("", "<object class=\"road\" x=\"0\" y=\"0\"/>")), "", "",
         "object group 2 \"checkpoints\": 1 object with a class attribute, the first object without an id or "
         "a "
         "name;",
         ""},
        {"one first gid twice", Map(Tileset() + Tileset() + Layer()), "", "",
         "tileset \"ground\" (first gid 1) has the first gid of tileset \"ground\" (first gid 1)",
         "the game adds its tiles to that tileset's"},
        {"separate tileset's picture in its own folder",
         Map("<tileset firstgid=\"1\" source=\"sets/ground.tsx\"/>\n" + Layer()), "/m/sets/ground.tsx",
         "<tileset name=\"ground\" tilewidth=\"16\" tileheight=\"16\"><image source=\"ground.png\" "
         "width=\"32\" "
         "height=\"16\"/></tileset>",
         "tileset \"ground\" (first gid 1): Tiled takes its picture from sets/ground.png",
         "the game looks for ground.png in the map's folder"},
        {"picture above the map's folder",
         Map(Tileset("", "width=\"32\" height=\"16\"", "../ground.png") + Layer()), "", "",
         "tileset \"ground\" (first gid 1): Tiled takes its picture from ../ground.png",
         "the game looks for ground.png in the map's folder"},
        {"unreadable picture", Map(Tileset("", "width=\"32\" height=\"16\"", "lost.png") + Layer()), "", "",
         "tileset \"ground\" (first gid 1): its picture lost.png could not be read", ""},
        {"image without a size", Map(Tileset("", "") + Layer()), "", "",
         "tileset \"ground\" (first gid 1): its image has no width or height",
         "the game cuts no tiles from it"},
        {"hidden layer", Map(Tileset() + Layer(" visible=\"0\"")), "", "",
         "layer 1 \"road\" is hidden in Tiled", "the game draws it anyway"},
        {"hidden object group", Map(Tileset() + Layer() + Objects(" visible=\"0\"", cp1)), "", "",
         "object group 2 \"checkpoints\" is hidden in Tiled", "the game reads its objects anyway"},
        {"opacity", Map(Tileset() + Layer(" opacity=\"0.5\"")), "", "",
         "layer 1 \"road\" has the opacity 0.5", "which the game ignores"},
        {"offset", Map(Tileset() + Layer(" offsetx=\"4\" offsety=\"-2.5\"")), "", "",
         "layer 1 \"road\" is offset by (4, -2.5)", "which the game ignores"},
        {"group layer", Map(Tileset() + "<group id=\"5\" name=\"decor\">" + Layer() + "</group>\n"), "", "",
         "group layer 5 \"decor\"", "the game skips group layers and every layer in them"},
        {"image layer",
         Map(Tileset() + Layer() +
             "<imagelayer id=\"6\" name=\"sky\"><image source=\"sky.png\"/>"
             "</imagelayer>\n"),
         "", "", "image layer 6 \"sky\"", "the game skips image layers"},
        {"infinite map", Map(Tileset() + Layer(), "orientation=\"orthogonal\" infinite=\"1\""), "", "",
         "map: ", "the game does not read the chunks its layers are kept in"},
        {"isometric map", Map(Tileset() + Layer(), "orientation=\"isometric\""), "", "",
         "map: its orientation is \"isometric\"", "the game reads only orthogonal maps"},
        {"hexagonal map", Map(Tileset() + Layer(), "orientation=\"hexagonal\""), "", "",
         "map: its orientation is \"hexagonal\"", "the game reads only orthogonal maps"},
        {"object from a template",
         Map(Tileset() + Layer() +
             Objects("", cp1 + "<object id=\"3\" name=\"cp2\" template=\"ring.tx\" x=\"90\" y=\"0\"/>")),
         "", "", "object group 2 \"checkpoints\": 1 object made from a template, the first \"cp2\"",
         "the game reads none of what the template gives them"},
        {"class instead of type",
         Map(Tileset() + Layer() +
             Objects("", "<object id=\"1\" name=\"kerb\" class=\"road\" x=\"0\" y=\"0\"/>")),
         "", "", "object group 2 \"checkpoints\": 1 object with a class attribute, the first \"kerb\"",
         "the game reads an object's type from \"type\" only"},
        {"transparent colour", Map(Tileset("", "width=\"32\" height=\"16\" trans=\"ff00ff\"") + Layer()), "",
         "", "tileset \"ground\" (first gid 1): its picture has the transparent colour #ff00ff",
         "which the game draws as it is"},
    };
    for (const WarningCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Load fills stores that outlive the case, so they are reset first; a tileset left from
        // the case before could overlap this one's and add a warning.
        ResetGameStores();
        // Warnings() makes a header for each path in this list, so it has to hold the pictures of
        // this case alone.
        texturePaths.clear();
        files = {{mapPath, c.map}};
        if (!c.tilesetPath.empty())
        {
            files[c.tilesetPath] = c.tilesetText;
        }
        // Only ground.png changes its size from case to case. The lost.png, cone.png and sky.png
        // that some maps name are left out: the first is the missing picture under test, and the
        // other two must earn no warning of their own because the game does not use them.
        images = {
            {"/m/ground.png", c.picture}, {"/m/long.png", {64.0f, 16.0f}}, {"/m/one.png", {16.0f, 16.0f}}};
        const std::vector<std::string> warnings = Warnings();
        // An assertion and not an expectation, since the lines below index the first warning. It
        // ends the whole test, so the cases after a failing one do not run.
        ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "none" : warnings.front());
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix: the warning must begin with the thing it names.
        EXPECT_EQ(warnings[0].rfind(c.subject, 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
    }
}

// The counterpart of the test above: near misses of its cases, which must stay silent so that
// authors are not told of things that make no difference.
TEST_F(MapWarnings, NoneForWhatTheGameReadsAsTiledShowsIt)
{
    struct CleanCase
    {
        const char *name;
        std::string map;
        Vector2 picture = {32.0f, 16.0f};
    };
    // With margin 2 a picture 36 wide leaves 36 - 2 - 2 = 32 pixels, two whole tiles, so the right
    // margin must not count as a partial third. The flipped gids are 2^31 + 1 and 2^30 + 2, the
    // horizontal and vertical bits, which unlike the diagonal one need no warning. Attributes that
    // spell out a default, such as opacity 1 or infinite 0, must be silent too.
    const std::vector<CleanCase> cases = {
        {"plain map", Map(Tileset() + Layer() + Objects("", cp1))},
        // Tiled fits (52 + 2) / (16 + 2) = 3 whole tiles, and the game cuts three as well.
        {"spacing that fits",
         Map(Tileset(" spacing=\"2\"", "width=\"52\" height=\"16\"") + Layer()),
         {52.0f, 16.0f}},
        {"margin that fits",
         Map(Tileset(" margin=\"2\"", "width=\"36\" height=\"20\"") + Layer()),
         {36.0f, 20.0f}},
        {"flipped but not diagonally", Map(Tileset() + Layer("", "2147483649,1073741826"))},
        {"visible, opaque and in place",
         Map(Tileset() + Layer(" visible=\"1\" opacity=\"1\" offsetx=\"0\""))},
        {"picture written from the map's folder",
         Map(Tileset("", "width=\"32\" height=\"16\"", "./ground.png") + Layer())},
        {"finite map", Map(Tileset() + Layer(), "orientation=\"orthogonal\" infinite=\"0\"")},
        {"base64 data, compressed as Tiled writes it",
         Map(Tileset() + "<layer id=\"1\" name=\"road\"><data encoding=\"base64\" compression=\"zstd\">"
                         "KLUv/SAIQQAAAQAAAAIAAAA=</data></layer>\n")},
        {"layer without data", Map(Tileset() + "<layer id=\"1\" name=\"road\"/>\n")},
        {"collection of one picture",
         Map("<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\"><tile id=\"0\">"
             "<image source=\"ground.png\" width=\"32\" height=\"16\"/></tile></tileset>\n" +
             Layer())},
        {"tilesets side by side",
         Map(Tileset() + Tileset("", "width=\"32\" height=\"16\"", "ground.png", 3) + Layer())},
    };
    for (const CleanCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetGameStores();
        texturePaths.clear();
        files = {{mapPath, c.map}};
        images = {{"/m/ground.png", c.picture}};
        const std::vector<std::string> warnings = Warnings();
        // The message is built only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
}

// A tileset that overlaps the next only through the partial tiles the game cuts says so, and
// names the gids the game draws from its picture that Tiled looks up in a later tileset.
TEST_F(MapWarnings, OverlapsSayWhereTheyComeFromAndWhichGidsTheyMove)
{
    struct OverlapCase
    {
        const char *name;
        std::string map;
        std::vector<std::string> warnings;
    };
    const std::string partialAcross =
        "tileset \"ground\" (first gid 1): its 40 x 16 picture is not a whole "
        "number of 16 x 16 tiles across; the game counts the partial tile, so its "
        "rows hold 3 tiles where Tiled's hold 2 and later tiles shift";
    // Each overlap is told between a tileset and the next by first gid: in the last case 1 with 3
    // and 3 with 4, but not 1 with 4. A gid goes to the tileset of the greatest first gid that
    // holds it, so there gid 5 comes from the second, which holds 3 to 5, although the first holds
    // it too, and only 6 to 9 are left to the first.
    const std::vector<OverlapCase> cases = {
        {"partial tile, the second holding the gid it shares",
         Map(Tileset("", "width=\"40\" height=\"16\"", "wide.png") +
             Tileset("", "width=\"32\" height=\"16\"", "ground.png", 3) + Layer()),
         {partialAcross,
          "tileset \"ground\" (first gid 1) and tileset \"ground\" (first gid 3) overlap only because the "
          "game "
          "counts the first's partial tiles: it holds 3 tiles in the game, 2 in Tiled, which end before the "
          "first gid of the second; no gid is drawn from another picture than in Tiled"}},
        // Tiled cuts 2 x 2 tiles, gids 1 to 4; the game 3 x 3, gids 1 to 9, of which the two
        // tilesets of one tile after it hold only 5 and 7.
        {"partial tiles past two small tilesets",
         Map(Tileset("", "width=\"40\" height=\"40\"", "square.png") +
             Tileset("", "width=\"16\" height=\"16\"", "one.png", 5) +
             Tileset("", "width=\"16\" height=\"16\"", "one.png", 7) + Layer()),
         {"tileset \"ground\" (first gid 1): its 40 x 40 picture is not a whole number of 16 x 16 tiles "
          "across; "
          "the game counts the partial tile, so its rows hold 3 tiles where Tiled's hold 2 and later tiles "
          "shift",
          "tileset \"ground\" (first gid 1) and tileset \"ground\" (first gid 5) overlap only because the "
          "game "
          "counts the first's partial tiles: it holds 9 tiles in the game, 4 in Tiled, which end before the "
          "first gid of the second; the game draws gids 6 and 8 to 9 from the first's picture, where Tiled "
          "looks "
          "them up in a tileset of a greater first gid"}},
        // The first holds gids 1 to 9; the second, 3 to 5, runs past the third, which holds 4.
        {"a tileset running past the next inside a larger one",
         Map(Tileset("", "width=\"48\" height=\"48\"", "nine.png") +
             Tileset("", "width=\"48\" height=\"16\"", "three.png", 3) +
             Tileset("", "width=\"16\" height=\"16\"", "one.png", 4) + Layer()),
         {"tileset \"ground\" (first gid 1) and tileset \"ground\" (first gid 3) overlap: the 9 tiles of the "
          "first run past the first gid of the second; the game draws gids 6 to 9 from the first's picture, "
          "where Tiled looks them up in a tileset of a greater first gid",
          "tileset \"ground\" (first gid 3) and tileset \"ground\" (first gid 4) overlap: the 3 tiles of the "
          "first run past the first gid of the second; the game draws gid 5 from the first's picture, where "
          "Tiled looks it up in a tileset of a greater first gid"}},
    };
    for (const OverlapCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The loaded map is shared by all cases, and tilesets left from the one before would
        // change which ranges overlap.
        RayTiled::ClearMap();
        texturePaths.clear();
        files = {{mapPath, c.map}};
        // The sizes match those the maps declare, so no case earns a warning about the declared
        // size beside the ones expected.
        images = {{"/m/ground.png", {32.0f, 16.0f}}, {"/m/wide.png", {40.0f, 16.0f}},
                  {"/m/square.png", {40.0f, 40.0f}}, {"/m/nine.png", {48.0f, 48.0f}},
                  {"/m/three.png", {48.0f, 16.0f}},  {"/m/one.png", {16.0f, 16.0f}}};
        // The whole list is compared, so the order counts as well: the partial tile is told before
        // the overlap that it causes.
        EXPECT_EQ(Warnings(), c.warnings);
    }
}

TEST_F(MapWarnings, AMapFullOfThemListsABoundedNumber)
{
    std::string layers;
    // The 36 past the limit is the number that the closing line must give, so the two change
    // together.
    const size_t hidden = RayTiled::maxMapWarnings + 36;
    for (size_t i = 0; i < hidden; i++)
    {
        // Each hidden layer earns one warning, and ids count from 1, so the warning at index i
        // names layer i + 1.
        layers += "<layer id=\"" + std::to_string(i + 1) + "\" name=\"l\" visible=\"0\"/>\n";
    }
    files = {{mapPath, Map(Tileset() + layers)}};
    images = {{"/m/ground.png", {32.0f, 16.0f}}};
    const std::vector<std::string> warnings = Warnings();
    // One more than the limit, because the line that counts the rest comes on top of the listed
    // warnings.
    ASSERT_EQ(warnings.size(), RayTiled::maxMapWarnings + 1);
    // The last listed warning names the layer whose id equals the limit, which shows that the
    // first ones are kept in the map's order and the later ones left out.
    EXPECT_EQ(
        warnings[RayTiled::maxMapWarnings - 1].rfind("layer " + std::to_string(RayTiled::maxMapWarnings), 0),
        0u);
    EXPECT_EQ(warnings.back(), "and 36 more warnings left out");
}

TEST(MapCheckWarnings, ShippedCircuitsHaveNone)
{
    for (const char *map : {"assets/map1.tmx", "assets/circuits/figure8.tmx", "assets/circuits/sandtrap.tmx"})
    {
        // With --strict a map that loads but has warnings ends with status 3, so status 0 already
        // means there were none; the checks on the output confirm it in the report itself.
        const ToolRun run = RunMapCheck({"--strict", std::string(ZORVANTS_SOURCE_DIR) + "/" + map});
        EXPECT_EQ(run.status, 0) << map;
        EXPECT_NE(run.output.find("\"loaded\": true"), std::string::npos) << map;
        // The brace and line break after the empty list belong to the match, so the warnings must
        // also be the last thing in the report.
        EXPECT_NE(run.output.find("\n \"warnings\": []}\n"), std::string::npos) << map;
    }
}

// Each fixture of fixtures/warnings holds one thing the game reads otherwise than Tiled, with
// real pictures beside it; the real tool names it, and --strict fails the map.
TEST(MapCheckWarnings, EachFixtureEarnsItsWarning)
{
    struct FixtureCase
    {
        const char *fixture;
        std::vector<std::string> warnings;
    };
    // The start shared by the fixtures whose tileset is named "tiles"; the others name their layer
    // or tileset in full.
    const std::string tiles = "tileset \"tiles\" (first gid 1): ";
    const std::string unread = ", which the game cannot read; it reads PNG, BMP, GIF, QOI and DDS pictures";
    // In partial_overlap the 40 x 32 picture gives 3 x 2 = 6 tiles in the game and 2 x 2 = 4 in
    // Tiled. The second tileset starts at gid 5 and holds only that one, so gid 6 alone is drawn
    // from another picture. The last fixture expects an empty list, so that pictures the game can
    // read are shown to pass the real tool too.
    const std::vector<FixtureCase> cases = {
        {"xml_tile_data",
         {"layer 1 \"ground\": its data is written as <tile> elements; the game reads only CSV and base64 "
          "data, so the layer gets no cells"}},
        {"no_encoding",
         {"layer 1 \"ground\": its data has no encoding; the game reads only CSV and base64 data, so the "
          "layer "
          "gets no cells"}},
        {"image_collection",
         {"tileset \"props\" (first gid 1): it is a collection of 3 pictures, one for each tile; the game "
          "keeps "
          "only the last, crate.png, and cuts every tile of the tileset from it"}},
        {"declared_size",
         {tiles +
          "its image is declared 64 x 32 but its picture tiles.png is 48 x 32; the game cuts its tiles "
          "by the declared size, Tiled by the picture's"}},
        {"jpeg_picture", {tiles + "its picture tiles.jpg is a JPEG picture" + unread}},
        {"tga_picture", {tiles + "its picture tiles.tga is a TGA picture" + unread}},
        {"jpeg_named_png", {tiles + "its picture photo.png is a JPEG picture" + unread}},
        {"extension_case",
         {tiles + "its picture tiles.Png ends in \".Png\"; the game knows a PNG picture only by \".png\" or "
                  "\".PNG\""}},
        {"damaged_picture",
         {tiles +
          "its picture broken.png could not be read: its first bytes are not those of a PNG, BMP or GIF "
          "picture"}},
        {"partial_overlap",
         {"tileset \"wide\" (first gid 1): its 40 x 32 picture is not a whole number of 16 x 16 tiles "
          "across; the "
          "game counts the partial tile, so its rows hold 3 tiles where Tiled's hold 2 and later tiles shift",
          "tileset \"wide\" (first gid 1) and tileset \"one\" (first gid 5) overlap only because the game "
          "counts "
          "the first's partial tiles: it holds 6 tiles in the game, 4 in Tiled, which end before the first "
          "gid "
          "of the second; the game draws gid 6 from the first's picture, where Tiled looks it up in a "
          "tileset of "
          "a greater first gid"}},
        {"unnamed_labels",
         {"layer \"Top\" is hidden in Tiled; the game draws it anyway",
          "object group 2 \"props\": 1 object made from a template, the first object 3; the game reads none "
          "of "
          "what the template gives them"}},
        {"readable_formats", {}},
    };
    for (const FixtureCase &c : cases)
    {
        SCOPED_TRACE(c.fixture);
        const ToolRun run = RunMapCheck({"--strict", Fixture(std::string("warnings/") + c.fixture + ".tmx")});
        // Status 3 is the strict failure over warnings; a fixture that expects none must end with
        // 0 under the same option.
        EXPECT_EQ(run.status, c.warnings.empty() ? 0 : 3) << run.errors;
        const std::string expected = WarningsJson(c.warnings);
        // The subtraction below is unsigned, so an output shorter than the expected text would
        // wrap round to a huge position and make substr throw. Stopping here shows the output
        // instead.
        ASSERT_GE(run.output.size(), expected.size()) << run.output;
        // Only the end of the report is compared, so what it says before the warnings may change
        // without touching this test.
        EXPECT_EQ(run.output.substr(run.output.size() - expected.size()), expected);
    }
}

// One tileset of every gid there is, and thirty thousand empty ones above its first gid: the
// game draws each gid from the first, where Tiled looks it up in an empty one, and the real tool
// says so once. Its time is printed: the check once walked back over every empty tileset for
// each gid, which took it seconds.
TEST(MapCheckWarnings, ALargeTilesetUnderManyEmptyOnesIsWarnedAboutOnce)
{
    const ScratchFolder scratch("zorvants-overlap");
    ASSERT_FALSE(scratch.path.empty());
    // The tiles are one pixel each, so 256 x 256 pixels offer 65536 of them. The expected warning
    // speaks of 65535, so the count must stop one short of what the picture would give.
    ASSERT_TRUE(WriteOneColourPng(scratch.path / "dots.png", 256, 256, false));
    constexpr int emptyTilesets = 30000;
    std::string map =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map orientation=\"orthogonal\" width=\"2\" "
        "height=\"1\" tilewidth=\"16\" tileheight=\"16\">\n <tileset firstgid=\"1\" name=\"dots\" "
        "tilewidth=\"1\" tileheight=\"1\"><image source=\"dots.png\" width=\"256\" "
        "height=\"256\"/></tileset>\n";
    // The first gids run from 2 to 30001, all inside the range of the large tileset. These
    // tilesets have no image and so hold no tiles, which leaves every gid to the first.
    for (int gid = 2; gid < 2 + emptyTilesets; gid++)
    {
        map += " <tileset firstgid=\"" + std::to_string(gid) +
               "\" name=\"empty\" tilewidth=\"16\" "
               "tileheight=\"16\"/>\n";
    }
    // The two cells hold the first and the last gid of the large tileset.
    map += " <layer id=\"1\" name=\"road\"><data encoding=\"csv\">1,65535</data></layer>\n</map>\n";
    WriteWholeFile(scratch.path / "overlap.tmx", map);
    // Run without --strict, so the map's one warning must leave the status at 0.
    const ToolRun run = RunMapCheck({(scratch.path / "overlap.tmx").string()});
    ASSERT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 0) << run.errors;
    // Although 30000 tilesets start inside the first one's range, one warning is expected: it
    // names the nearest, first gid 2, and gives all the gids concerned as a single range.
    const std::string expected = WarningsJson(
        {"tileset \"dots\" (first gid 1) and tileset \"empty\" (first gid 2) overlap: the 65535 tiles of the "
         "first run past the first gid of the second; the game draws gids 2 to 65535 from the first's "
         "picture, "
         "where Tiled looks them up in a tileset of a greater first gid"});
    // Guards the unsigned subtraction below, as in the test of the fixtures.
    ASSERT_GE(run.output.size(), expected.size()) << run.errors;
    EXPECT_EQ(run.output.substr(run.output.size() - expected.size()), expected);
    // The time and memory are only printed, with no limit set on them, so a slow machine cannot
    // fail the test.
    std::printf("one tileset of 65535 tiles under %d empty ones: the map check took %.2f s, %ld KiB\n",
                emptyTilesets, run.seconds, run.peakKiB);
}

// Pins the tool's exit statuses, which scripts can rely on: 0 for a map that passes, 1 for one
// that does not load, 2 for a wrong command line and 3 for a map that loads but is failed by
// --strict.
TEST(MapCheckWarnings, StrictFailsAMapThatLoadsWithWarnings)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> arguments;
        int status;
    };
    const std::string shipped = std::string(ZORVANTS_SOURCE_DIR) + "/assets/map1.tmx";
    // The cases come in pairs that differ in one thing. The same map gives 0 without --strict and
    // 3 with it, before or after the path, and a map refused as a circuit likewise fails only
    // under --strict. A map that does not load keeps status 1, so strictness does not hide the
    // graver result. Options alone, with no map, count as a wrong command line.
    const std::vector<Case> cases = {
        {"warnings, not strict", {Fixture("report/map.tmx")}, 0},
        {"warnings, strict", {"--strict", Fixture("report/map.tmx")}, 3},
        {"strict after the map", {Fixture("report/map.tmx"), "--strict"}, 3},
        {"not loaded stays not loaded", {"--strict", Fixture("report/isometric.tmx")}, 1},
        {"no warnings, strict", {"--strict", shipped}, 0},
        {"circuit refused, strict", {"--strict", "--circuit", Fixture("report/map.tmx")}, 3},
        {"circuit refused, not strict", {"--circuit", Fixture("report/map.tmx")}, 0},
        {"unknown option", {"--strikt", shipped}, 2},
        {"options without a map", {"--strict", "--circuit"}, 2},
    };
    for (const Case &c : cases)
    {
        const ToolRun run = RunMapCheck(c.arguments);
        // Expectations and not assertions, so one failing case does not keep the others from
        // running; the case's name goes into each message.
        EXPECT_TRUE(run.exited) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.errors;
    }
}
