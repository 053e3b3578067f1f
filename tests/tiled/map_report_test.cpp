/*
 * Checks the JSON report about Tiled maps along two paths. The MapCheckTool tests run the tool on
 * map files through RunMapCheck and compare its exit status and output text with expected JSON,
 * down to spacing and key order; with --circuit they look at the circuit object that closes the
 * report. The MapReport tests stay in this process: they fill the shared tiledMap, through Load or
 * by pushing layers into it, and then call MapReportJson, whose one argument is the loaded flag.
 * That state has to be in place before the call, since the report's content comes from it.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapcheck/map_report.h"
#include "race/circuit.h"
#include "race/circuit_reader.h"
#include "support/scratch_folder.h"
#include "tiled/map_check_run.h"
#include "tiled/map_files.h"
#include "tiled/map_model.h"

using RayTiled::tiledMap;

namespace
{

// The text sits in a raw string, so its backslashes are the JSON escapes the tool must print, and
// the line breaks, the last one included, count in the comparison. A picture that cannot be read
// does not fail the load: tileset 20 keeps its 2 tiles with a texture size of 0 by 0, a warning
// says why, and loaded stays true. A layer with 0 cells is listed too.
const char *reportFixtureJson =
    R"({"loaded": true,
 "tilesets": [{"firstGid": 1, "tiles": 6, "textureWidth": 48, "textureHeight": 32}, {"firstGid": 20, "tiles": 2, "textureWidth": 0, "textureHeight": 0}],
 "layers": [
  {"kind": "tile", "id": 1, "name": "ground", "width": 3, "height": 2, "tileWidth": 16, "tileHeight": 16, "cells": 6, "nonEmpty": 5, "gidSum": 11, "flipH": 1, "flipV": 1, "flipD": 1},
  {"kind": "object", "id": 2, "name": "things \"and\" stuff", "objects": [
   {"id": 1, "shape": "ellipse", "name": "cp1", "type": "", "x": 518, "y": 23, "width": 60, "height": 60, "rotation": 0, "visible": true, "gid": 0},
   {"id": 2, "shape": "polygon", "name": "path\\with\ttab", "type": "road", "x": 0.1, "y": -2.5, "width": 0, "height": 0, "rotation": 12.75, "visible": false, "gid": 0, "points": [[0, 0], [10.5, -3], [1e-07, 2]]},
   {"id": 3, "shape": "text", "name": "label\ntwo lines", "type": "", "x": 5, "y": 6, "width": 80, "height": 20, "rotation": 0, "visible": true, "gid": 0, "text": "Lap \"1\"\u0001", "pixelSize": 14},
   {"id": 4, "shape": "point", "name": "", "type": "", "x": 1, "y": 2, "width": 0, "height": 0, "rotation": 0, "visible": true, "gid": 0},
   {"id": 5, "shape": "rect", "name": "", "type": "", "x": 3, "y": 4, "width": 16, "height": 16, "rotation": 0, "visible": true, "gid": 2147483647}]},
  {"kind": "tile", "id": 3, "name": "empty", "width": 3, "height": 2, "tileWidth": 16, "tileHeight": 16, "cells": 0, "nonEmpty": 0, "gidSum": 0, "flipH": 0, "flipV": 0, "flipD": 0}],
 "warnings": [
  "tileset \"tiles\" (first gid 1): Tiled takes its picture from sets/tiles.png, the game looks for tiles.png in the map's folder",
  "tileset \"missing\" (first gid 20): its picture missing.png could not be read",
  "layer 1 \"ground\": 1 cell flipped diagonally; the game turns such a cell -90 degrees about its corner, while Tiled mirrors it across the diagonal"]}
)";

// A map that cannot be read still yields a full JSON object with all four keys, so a reader of the
// report needs no special case for it.
const char *notLoadedJson = "{\"loaded\": false,\n \"tilesets\": [],\n \"layers\": [],\n \"warnings\": []}\n";
// The isometric fixture is not read at all, but its author still hears what is wrong with it.
const char *isometricJson = R"({"loaded": false,
 "tilesets": [],
 "layers": [],
 "warnings": [
  "map: its orientation is \"isometric\"; the game reads only orthogonal maps",
  "tileset \"tiles\" (first gid 1): Tiled takes its picture from sets/tiles.png, the game looks for tiles.png in the map's folder"]}
)";

// Adds nothing to MapFilesTest. It exists for its name, because GoogleTest names the suite of a
// TEST_F after its class and does not allow TEST and TEST_F to share one suite. The tests that run
// the tool therefore use another suite name.
class MapReport : public MapFilesTest
{
};

} // namespace

TEST(MapCheckTool, ReportsAFixtureWithEveryKindOfContent)
{
    // The separate tileset sits in a subfolder; its picture is found in the map's folder.
    const ToolRun run = RunMapCheck({Fixture("report/map.tmx")});
    // The fixture causes three warnings, yet the status is 0: it tells whether the map loaded, not
    // whether the report found something to complain about.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, reportFixtureJson);
}

TEST(MapCheckTool, ReportsTheShippedMap)
{
    // When the circuit is regenerated on purpose, this file is refreshed with
    // zorvants-mapcheck assets/map1.tmx.
    const ToolRun run = RunMapCheck({std::string(ZORVANTS_SOURCE_DIR) + "/assets/map1.tmx"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, ReadSourceFile("tests/tiled/fixtures/map1_report.json"));
}

// Covers the two nonzero statuses; the tests above expect 0 for a loaded map. With 1 a report is
// still printed, with 2 the output stays empty, so a script can parse the output whenever the
// status is not 2.
TEST(MapCheckTool, ExitStatusTellsLoadedFromNotLoadedFromMisuse)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> arguments;
        int status;
        std::string output;
    };
    // The isometric map and the missing file share status 1 and differ in their warnings. A folder
    // gives the same report as a file that does not exist.
    const std::vector<Case> cases = {
        {"isometric map", {Fixture("report/isometric.tmx")}, 1, isometricJson},
        {"missing file", {Fixture("report/none.tmx")}, 1, notLoadedJson},
        {"a folder", {Fixture("report")}, 1, notLoadedJson},
        {"no argument", {}, 2, ""},
        {"two arguments", {Fixture("report/map.tmx"), "extra"}, 2, ""},
    };
    for (const Case &c : cases)
    {
        const ToolRun run = RunMapCheck(c.arguments);
        EXPECT_TRUE(run.exited) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.output, c.output) << c.name;
    }
}

// The circuit as the game would race it, in race coordinates: for the shipped map exactly the
// race's own points, for the other circuits the ones their generator placed. Their ids are what the
// players' records are kept under, so they never change unnoticed.
TEST(MapCheckTool, ReportsTheCircuitOfEachShippedMap)
{
    // The map path is relative to the source folder. The circuit is the JSON object alone, without
    // the brace that closes the report around it.
    struct Case
    {
        const char *map;
        const char *circuit;
    };
    // On the first two maps the last checkpoint lies on the finish, as cp4 and the finish at (88,
    // 201) do on the first. The third has a finish of its own and is the one with ordered true.
    const std::vector<Case> cases = {
        {"assets/map1.tmx",
         R"({"id": "f1456aa1b65f892c", "name": "LONG HAUL", "targetTime": 66, )"
         R"("medals": {"author": 66, "gold": 70, "silver": 80, "bronze": 99}, "ordered": false, )"
         R"("start": {"x": 114.6, "y": 198.4, "heading": 180}, "checkpoints": [{"name": "cp1", "x": -292, "y": 187}, )"
         R"({"name": "cp2", "x": -1442, "y": -188}, {"name": "cp3", "x": -174, "y": -320}, {"name": "cp4", "x": 88, )"
         R"("y": 201}], "finish": {"x": 88, "y": 201}, )"
         R"("surfaces": {"map": "road", "outside": "road", "road": 4480, "grass": 0, "sand": 0, "ice": 0, "wall": 0}})"},
        {"assets/circuits/figure8.tmx",
         R"({"id": "7d97ae75641ac7c6", "name": "FIGURE EIGHT", "targetTime": 71, )"
         R"("medals": {"author": 71, "gold": 76, "silver": 86, "bronze": 107}, "ordered": false, )"
         R"("start": {"x": -370.6, "y": 214.4, "heading": 0}, "checkpoints": [{"name": "cp1", "x": 190, "y": 52}, )"
         R"({"name": "cp2", "x": -196, "y": -85}, {"name": "cp3", "x": -1474, "y": -220}, {"name": "cp4", "x": -1054, )"
         R"("y": -352}, {"name": "cp5", "x": -642, "y": 4}, {"name": "cp6", "x": -344, "y": 201}], "finish": {"x": )"
         R"(-344, "y": 201}, "surfaces": {"map": "road", "outside": "road", "road": 4480, "grass": 0, "sand": 0, "ice": 0, "wall": 0}})"},
        {"assets/circuits/sandtrap.tmx",
         R"({"id": "40dc0a796314eec1", "name": "SAND TRAP", "targetTime": 49, )"
         R"("medals": {"author": 49, "gold": 52, "silver": 59, "bronze": 74}, "ordered": true, )"
         R"("start": {"x": 80, "y": 160, "heading": 180}, "checkpoints": [{"name": "cp1", "x": -568, "y": -56}, )"
         R"({"name": "cp2", "x": -440, "y": -280}, {"name": "cp3", "x": -328, "y": -120}, {"name": "cp4", "x": -184, )"
         R"("y": -120}, {"name": "cp5", "x": 8, "y": -280}, {"name": "cp6", "x": 184, "y": -56}], "finish": {"x": 56, )"
         R"("y": 168}, "surfaces": {"map": "road", "outside": "road", "road": 564, "grass": 1156, "sand": 128, "ice": 0, "wall": 224}})"},
    };
    for (const Case &c : cases)
    {
        const ToolRun run = RunMapCheck({"--circuit", std::string(ZORVANTS_SOURCE_DIR) + "/" + c.map});
        EXPECT_EQ(run.status, 0) << c.map;
        // The circuit is the last key of the report, so the expected text ends with the report's
        // closing brace and newline. Comparing the tail leaves the tilesets and layers out of this
        // test.
        const std::string expected = std::string("\n \"circuit\": ") + c.circuit + "}\n";
        // Must come before the subtraction below: with a shorter output the unsigned difference
        // would wrap to a huge position and substr would throw.
        ASSERT_GE(run.output.size(), expected.size()) << c.map;
        EXPECT_EQ(run.output.substr(run.output.size() - expected.size()), expected) << c.map;
    }
}

// The shipped circuit's id as the map check reads it from the map is the one the game keys its
// records with, from the race's own points.
TEST(MapCheckTool, TheShippedCircuitsIdIsTheGames)
{
    const ToolRun run = RunMapCheck({"--circuit", std::string(ZORVANTS_SOURCE_DIR) + "/assets/map1.tmx"});
    // The quote and comma after the id make this a match of the whole id, not of its beginning.
    EXPECT_NE(run.output.find("\"circuit\": {\"id\": \"" + ShippedCircuit().id + "\", "), std::string::npos)
        << run.output;
}

// A circuit's author names it, sets its target time and medal times and may ask for its
// checkpoints in order in the map's properties: the report shows the name as the title screen
// does, the target time and the medals in seconds, whether the order counts, and the id the
// circuit's records follow, the same however the file is called and whatever name or time its
// author wrote.
TEST(MapCheckTool, ReportsTheCircuitsIdNameTargetTimeMedalsAndOrder)
{
    // Takes the seconds as text, so the map holds exactly the digits written in the case.
    const auto time = [](const char *name, const char *seconds)
    { return std::string("<property name=\"") + name + "\" type=\"float\" value=\"" + seconds + "\"/>"; };
    // The expected values are pieces of JSON text, so an unset time is the word null and the
    // medals are a whole object.
    struct Case
    {
        const char *what;
        const char *file;
        std::string properties;
        std::string name;
        std::string targetTime;
        std::string medals;
        // The default lets a case leave this out; it is also what the report shows when the map
        // has no such property.
        const char *ordered = "false";
    };
    // Medal times the map leaves out follow from the target time. The expected numbers fit factors
    // of 1.06, 1.2 and 1.5 rounded up to whole seconds: 65.5 gives 69.43, 78.6 and 98.25, so 70,
    // 79 and 99. With a bronze of 70.25 set, the silver from 60.05 would be 72.06, so 73, slower
    // than bronze, and it is held at 70.25. Without a name the file name serves, its underscore
    // turned into a space; a name of 21 characters is cut to 20.
    const std::vector<Case> cases = {
        {"nothing set", "dune_loop.tmx", "", "DUNE LOOP", "null", "null"},
        {"a name and a target time", "oval.tmx",
         "<property name=\"name\" value=\"Sea-side 2\"/>" + time("targetTime", "65.5"), "SEA SIDE 2", "65.5",
         R"({"author": 65.5, "gold": 70, "silver": 79, "bronze": 99})"},
        {"a whole target time", "oval.tmx", time("targetTime", "61"), "OVAL", "61",
         R"({"author": 61, "gold": 65, "silver": 74, "bronze": 92})"},
        {"medal times set", "oval.tmx",
         time("targetTime", "60.05") + time("goldTime", "61.5") + time("bronzeTime", "70.25"), "OVAL",
         "60.05", R"({"author": 60.05, "gold": 61.5, "silver": 70.25, "bronze": 70.25})"},
        {"a name longer than the line", "oval.tmx",
         "<property name=\"name\" value=\"twenty one characters\"/>", "TWENTY ONE CHARACTER", "null", "null"},
        {"in any order, said so", "oval.tmx", "<property name=\"ordered\" type=\"bool\" value=\"false\"/>",
         "OVAL", "null", "null"},
        // Another way to race the layout, so another id.
        {"in order", "oval.tmx", "<property name=\"ordered\" type=\"bool\" value=\"true\"/>", "OVAL", "null",
         "null", "true"},
    };
    ScratchFolder scratch("zorvants-circuit-fields");
    // With an empty path the maps below would be written into the working directory.
    ASSERT_FALSE(scratch.path.empty());
    // The id of the first case, against which the later ones are compared. That case has to be one
    // without checkpoint order, or the comparison below would turn round.
    std::string firstId;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        scratch.Empty();
        const std::string map = (scratch.path / c.file).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the map is read back. The start point lies in the middle of the finish: 200 + 60
        // / 2 = 230 and 20 + 60 / 2 = 50. No tiles.png is written beside the map, and the tool is
        // still expected to end with 0.
        std::ofstream(map) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
                              "tilewidth=\"16\" tileheight=\"16\">\n"
                              " <properties>"
                           << c.properties
                           << "</properties>\n"
                              " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"16\" tileheight=\"16\">\n"
                              "  <image source=\"tiles.png\" width=\"32\" height=\"16\"/>\n"
                              " </tileset>\n"
                              " <layer id=\"1\" name=\"road\" width=\"2\" height=\"2\">\n"
                              "  <data encoding=\"csv\">1,2,\n2,1</data>\n"
                              " </layer>\n"
                              " <objectgroup id=\"2\" name=\"checkpoints\">\n"
                              "  <object id=\"1\" name=\"cp1\" x=\"10\" y=\"20\" width=\"60\" "
                              "height=\"60\"><ellipse/></object>\n"
                              "  <object id=\"2\" name=\"finish\" x=\"200\" y=\"20\" width=\"60\" "
                              "height=\"60\"><ellipse/></object>\n"
                              "  <object id=\"3\" name=\"start\" x=\"230\" y=\"50\"><point/></object>\n"
                              " </objectgroup>\n"
                              "</map>\n";
        Circuit circuit;
        std::string reason;
        // Reads the same file in this process to learn its id, which the tool's report must then
        // show. No id is written into the cases.
        ASSERT_TRUE(ReadCircuitFile(map, "", circuit, reason)) << reason;
        ASSERT_EQ(circuit.id.size(), 16u);
        if (firstId.empty())
        {
            firstId = circuit.id;
        }
        // Checks both directions: unordered cases must share the first id, and the ordered one
        // must differ from it. The text is wrapped in std::string because comparing two char
        // pointers would compare addresses.
        EXPECT_EQ(circuit.id == firstId, std::string(c.ordered) == "false") << "one layout, one id";

        const ToolRun run = RunMapCheck({"--circuit", map});
        EXPECT_EQ(run.status, 0) << run.errors;
        // Runs on to the opening of the start object, which fixes the order of the keys and leaves
        // the coordinates out.
        const std::string expected = "\n \"circuit\": {\"id\": \"" + circuit.id + "\", \"name\": \"" +
                                     c.name + "\", \"targetTime\": " + c.targetTime +
                                     ", \"medals\": " + c.medals + ", \"ordered\": " + c.ordered +
                                     ", \"start\": {";
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }
}

// A refused circuit puts an object with an error text in the place of the circuit, and the rest of
// the report is printed as usual.
TEST(MapCheckTool, ReportsWhyACircuitIsRefused)
{
    struct Case
    {
        const char *name;
        std::string map;
        std::string circuit;
    };
    // A medal may not be faster than the better one before it: silver at 72 seconds against gold
    // at 75 is refused, and the message quotes both. The last case carries the operating system's
    // own text for a file that does not exist.
    const std::vector<Case> cases = {
        {"no checkpoints", Fixture("report/map.tmx"),
         R"({"error": "no object group named \"checkpoints\" among the map's layers"})"},
        {"isometric", Fixture("report/isometric.tmx"),
         R"({"error": "the map's orientation is \"isometric\"; the game reads only orthogonal maps"})"},
        {"medals out of order", Fixture("report/slow_silver.tmx"),
         R"({"error": "the map's silverTime 72 is faster than its goldTime 75"})"},
        {"missing", Fixture("report/none.tmx"),
         R"({"error": "the file cannot be read: No such file or directory"})"},
    };
    for (const Case &c : cases)
    {
        // The option follows the path here and precedes it in the tests above, so both orders have
        // to keep working.
        const ToolRun run = RunMapCheck({c.map, "--circuit"});
        EXPECT_TRUE(run.exited) << c.name;
        EXPECT_NE(run.output.find("\n \"circuit\": " + c.circuit + "}\n"), std::string::npos)
            << c.name << "\n"
            << run.output;
    }
}

TEST_F(MapReport, MapWithoutTilesetsReportsItsLayersAsNotLoaded)
{
    // The layer has no width or height of its own, and the report is expected to show the map's 2
    // by 1. The data 1,0 makes 2 cells, of which 1 is not empty, with a gid sum of 1.
    files["/m/layers.tmx"] = "<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"8\" "
                             "tileheight=\"8\"><layer id=\"5\" name=\"a\"><data encoding=\"csv\">1,0</data>"
                             "</layer></map>";
    // Load returns false for want of a tileset but leaves the layer in tiledMap, which is why the
    // report can list it beside loaded false.
    const bool loaded = Load("/m/layers.tmx");
    EXPECT_EQ(
        RayTiled::MapReportJson(loaded),
        "{\"loaded\": false,\n \"tilesets\": [],\n \"layers\": [\n  {\"kind\": \"tile\", \"id\": 5, "
        "\"name\": "
        "\"a\", \"width\": 2, \"height\": 1, \"tileWidth\": 8, \"tileHeight\": 8, \"cells\": 2, "
        "\"nonEmpty\": 1, \"gidSum\": 1, \"flipH\": 0, \"flipV\": 0, \"flipD\": 0}],\n \"warnings\": []}\n");
}

TEST_F(MapReport, NumbersReadBackToTheSameFloat)
{
    // Chosen at the edges of float: 3.4028235e38 is the largest finite value, 1.0e-38 is below the
    // smallest normal one, and 16777216 is 2 to the 24th, after which not each whole number fits.
    // From 2 to the 23rd on floats are whole, so 8388609.5 is stored as 8388610 and falls under
    // the rule for whole numbers below.
    const std::vector<float> values = {0.0f,        -0.0f,         1.0f,      -3.0f,    0.1f,
                                       1.0f / 3.0f, -2.5e-7f,      1.0e20f,   1.0e-38f, 16777216.0f,
                                       123.456f,    3.4028235e38f, 8388609.5f};
    auto layer = std::make_unique<RayTiled::ObjectLayer>();
    for (const float value : values)
    {
        auto object = std::make_unique<RayTiled::ObjectInfo>();
        object->x = value;
        layer->objects.push_back(std::move(object));
    }
    tiledMap.layers.push_back(std::move(layer));
    const std::string json = RayTiled::MapReportJson(true);
    size_t at = 0;
    for (const float value : values)
    {
        // The search goes on from the previous number, so the n-th match belongs to the n-th
        // object. This relies on the report keeping the order of the objects.
        at = json.find("\"x\": ", at);
        ASSERT_NE(at, std::string::npos);
        // Steps over the five characters of the key, its colon and the space, to the first
        // character of the number. The number ends at the comma before the next key.
        at += 5;
        const std::string text = json.substr(at, json.find(',', at) - at);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
        // Whole numbers below 1.0e15 must print as plain digits, as 16777216 does, with neither
        // point nor exponent. 1.0e20 is whole too but lies above the limit, so it may use an
        // exponent.
        if (value == std::trunc(value) && std::fabs(value) < 1.0e15f)
        {
            EXPECT_EQ(text.find_first_of(".e"), std::string::npos) << text;
        }
    }
}

// JSON has no notation for NaN or infinity, and printing them as words would make the whole report
// unreadable to a parser.
TEST_F(MapReport, ValuesJsonCannotHoldPrintAsNull)
{
    auto layer = std::make_unique<RayTiled::ObjectLayer>();
    auto object = std::make_unique<RayTiled::ObjectInfo>();
    object->x = NAN;
    object->y = INFINITY;
    layer->objects.push_back(std::move(object));
    tiledMap.layers.push_back(std::move(layer));
    const std::string json = RayTiled::MapReportJson(true);
    EXPECT_NE(json.find("\"x\": null, \"y\": null"), std::string::npos) << json;
}

TEST_F(MapReport, EscapesEveryControlCharacter)
{
    auto layer = std::make_unique<RayTiled::ObjectLayer>();
    layer->name = "q\"b\\n\nr\rt\tb\bf\fx\x1f\x7f\xc3\xa9";
    tiledMap.layers.push_back(std::move(layer));
    const std::string json = RayTiled::MapReportJson(true);
    EXPECT_NE(json.find("\"name\": \"q\\\"b\\\\n\\nr\\rt\\tb\\bf\\fx\\u001f\x7f\xc3\xa9\""),
              std::string::npos)
        << json;
}
