// The map check's advice to map authors: one warning for each thing a map holds that the game
// reads otherwise than Tiled shows it, or not at all, naming the map, layer or tileset; none for
// a map without such things, the shipped circuits included.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapcheck/map_warnings.h"
#include "support/game_stores.h"
#include "tiled/map_check_run.h"
#include "tiled/map_files.h"
#include "tiled/map_model.h"

using RayTiled::tiledMap;

namespace
{

const std::string mapPath = "/m/map.tmx";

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
    return "<tileset firstgid=\"" + std::to_string(firstGid) +
           "\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\"" + attributes + "><image source=\"" +
           source + "\" " + image + "/></tileset>\n";
}

std::string Layer(const std::string &attributes = "", const std::string &csv = "1,2")
{
    return "<layer id=\"1\" name=\"road\"" + attributes + "><data encoding=\"csv\">" + csv +
           "</data></layer>\n";
}

std::string Objects(const std::string &attributes, const std::string &objects)
{
    return "<objectgroup id=\"2\" name=\"checkpoints\"" + attributes + ">" + objects + "</objectgroup>\n";
}

const std::string cp1 =
    "<object id=\"1\" name=\"cp1\" x=\"0\" y=\"0\" width=\"60\" height=\"60\"><ellipse/></object>";

struct WarningCase
{
    const char *name;
    std::string map;
    // A separate tileset file, served at its path; none when the path is empty.
    std::string tilesetPath;
    std::string tilesetText;
    // The one warning: how it begins (the map, layer or tileset it names) and what it says.
    std::string subject;
    std::string says;
};

class MapWarnings : public MapFilesTest
{
protected:
    std::vector<std::string> Warnings()
    {
        Load(mapPath);
        // The fixture serves the listed pictures; every other one reads as empty.
        std::set<std::string> unreadable;
        for (const std::string &path : texturePaths)
        {
            if (images.count(path) == 0)
            {
                unreadable.insert(path);
            }
        }
        return RayTiled::MapWarnings(mapPath, tiledMap, unreadable);
    }
};

} // namespace

TEST_F(MapWarnings, OneForEachThingTheGameReadsOtherwise)
{
    const std::vector<WarningCase> cases = {
        {"diagonal flip", Map(Tileset() + Layer("", "536870913,2")), "", "",
         "layer 1 \"road\": 1 cell flipped",
         "the game turns such a cell -90 degrees about its corner, while Tiled mirrors it across the "
         "diagonal"},
        {"partial tile across", Map(Tileset("", "width=\"40\" height=\"16\"") + Layer()), "", "",
         "tileset \"ground\" (first gid 1): its 40 x 16 picture is not a whole number of 16 x 16 tiles "
         "across",
         "its rows hold 3 tiles where Tiled's hold 2 and later tiles shift"},
        {"partial tile after margin and spacing",
         Map(Tileset(" margin=\"1\" spacing=\"2\"", "width=\"58\" height=\"18\"") + Layer()), "", "",
         "tileset \"ground\" (first gid 1): its 58 x 18 picture is not a whole number of 16 x 16 tiles "
         "(margin 1, "
         "spacing 2) across",
         "rows hold 4 tiles where Tiled's hold 3"},
        {"partial row", Map(Tileset("", "width=\"32\" height=\"20\"") + Layer()), "", "",
         "tileset \"ground\" (first gid 1): its 32 x 20 picture is not a whole number of 16 x 16 tiles down",
         "a partial row of tiles at the bottom"},
        {"overlapping ranges",
         Map(Tileset() + Tileset("", "width=\"32\" height=\"16\"", "ground.png", 2) + Layer()), "", "",
         "tileset \"ground\" (first gid 1) and tileset \"ground\" (first gid 2) overlap",
         "the 2 tiles of the first run past the first gid of the second"},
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
        ResetGameStores();
        texturePaths.clear();
        files = {{mapPath, c.map}};
        if (!c.tilesetPath.empty())
        {
            files[c.tilesetPath] = c.tilesetText;
        }
        images = {{"/m/ground.png", {32.0f, 16.0f}}};
        const std::vector<std::string> warnings = Warnings();
        ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "none" : warnings.front());
        EXPECT_EQ(warnings[0].rfind(c.subject, 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find(c.says), std::string::npos) << warnings[0];
    }
}

TEST_F(MapWarnings, NoneForWhatTheGameReadsAsTiledShowsIt)
{
    struct CleanCase
    {
        const char *name;
        std::string map;
    };
    const std::vector<CleanCase> cases = {
        {"plain map", Map(Tileset() + Layer() + Objects("", cp1))},
        // Tiled fits (52 + 2) / (16 + 2) = 3 whole tiles, and the game cuts three as well.
        {"spacing that fits", Map(Tileset(" spacing=\"2\"", "width=\"52\" height=\"16\"") + Layer())},
        {"margin that fits", Map(Tileset(" margin=\"2\"", "width=\"36\" height=\"20\"") + Layer())},
        {"flipped but not diagonally", Map(Tileset() + Layer("", "2147483649,1073741826"))},
        {"visible, opaque and in place",
         Map(Tileset() + Layer(" visible=\"1\" opacity=\"1\" offsetx=\"0\""))},
        {"picture written from the map's folder",
         Map(Tileset("", "width=\"32\" height=\"16\"", "./ground.png") + Layer())},
        {"finite map", Map(Tileset() + Layer(), "orientation=\"orthogonal\" infinite=\"0\"")},
    };
    for (const CleanCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetGameStores();
        texturePaths.clear();
        files = {{mapPath, c.map}};
        images = {{"/m/ground.png", {32.0f, 16.0f}}};
        const std::vector<std::string> warnings = Warnings();
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
}

TEST_F(MapWarnings, AMapFullOfThemListsABoundedNumber)
{
    std::string layers;
    const size_t hidden = RayTiled::maxMapWarnings + 36;
    for (size_t i = 0; i < hidden; i++)
    {
        layers += "<layer id=\"" + std::to_string(i + 1) + "\" name=\"l\" visible=\"0\"/>\n";
    }
    files = {{mapPath, Map(Tileset() + layers)}};
    images = {{"/m/ground.png", {32.0f, 16.0f}}};
    const std::vector<std::string> warnings = Warnings();
    ASSERT_EQ(warnings.size(), RayTiled::maxMapWarnings + 1);
    EXPECT_EQ(
        warnings[RayTiled::maxMapWarnings - 1].rfind("layer " + std::to_string(RayTiled::maxMapWarnings), 0),
        0u);
    EXPECT_EQ(warnings.back(), "and 36 more warnings left out");
}

TEST(MapCheckWarnings, ShippedCircuitsHaveNone)
{
    for (const char *map : {"assets/map1.tmx", "assets/circuits/figure8.tmx"})
    {
        const ToolRun run = RunMapCheck({"--strict", std::string(ZORVANTS_SOURCE_DIR) + "/" + map});
        EXPECT_EQ(run.status, 0) << map;
        EXPECT_NE(run.output.find("\"loaded\": true"), std::string::npos) << map;
        EXPECT_NE(run.output.find("\n \"warnings\": []}\n"), std::string::npos) << map;
    }
}

TEST(MapCheckWarnings, StrictFailsAMapThatLoadsWithWarnings)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> arguments;
        int status;
    };
    const std::string shipped = std::string(ZORVANTS_SOURCE_DIR) + "/assets/map1.tmx";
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
        EXPECT_TRUE(run.exited) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.errors;
    }
}
