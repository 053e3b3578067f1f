// The map check's word on a circuit's surfaces: how many cells are of each, and what would spoil
// a race: a start on a wall, a checkpoint or the finish wholly inside walls, a map of walls, and
// surface values the game does not know.
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/png_file.h"
#include "support/scratch_folder.h"
#include "tiled/map_check_run.h"

namespace
{

// A map of 20 x 10 cells of 16 pixels; tile 1 is road without the property, 2 grass, 3 wall and
// 4 of the fourth surface given, if any. cp1 counts at the map point (80, 80), the finish at
// (240, 80), the start at (160, 80), heading 180, its truck's centre in the cell (9, 4).
std::string CircuitMap(const std::function<int(int column, int row)> &gid, const std::string &properties = "",
                       const char *fourthSurface = "")
{
    // The 200 gids as CSV, row by row from the top, in the order the layer's data element lists
    // them.
    std::string cells;
    for (int row = 0; row < 10; row++)
    {
        for (int column = 0; column < 20; column++)
        {
            // A comma separates each cell from the next, also across line ends, so only the last
            // cell of the last row, (19, 9), goes without one.
            cells += std::to_string(gid(column, row)) + (row == 9 && column == 19 ? "" : ",");
        }
        cells += "\n";
    }
    // The id is the tile's place in its tileset, counted from 0, while cells hold gids counted
    // from firstgid 1: id 1 is gid 2, grass, and id 3 is gid 4. Gid 1 gets no tile element here,
    // which is what leaves it without a surface.
    const auto tile = [](int id, const char *surface)
    {
        return "<tile id=\"" + std::to_string(id) + "\"><properties><property name=\"surface\" value=\"" +
               surface + "\"/></properties></tile>";
    };
    // The positions follow from the objects' boxes: cp1's runs from 50 to 110 both ways, so its
    // centre is (80, 80), and the finish's runs from 210 to 270 across, centred on (240, 80).
    // Moving an object means working out again the blocks of cells that the cases wall in.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" orientation=\"orthogonal\" width=\"20\" height=\"10\" tilewidth=\"16\" "
           "tileheight=\"16\">\n<properties>" +
           properties +
           "</properties>\n"
           "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\">"
           "<image source=\"ground.png\" width=\"64\" height=\"16\"/>" +
           tile(1, "grass") + tile(2, "wall") + (*fourthSurface != '\0' ? tile(3, fourthSurface) : "") +
           "</tileset>\n<layer id=\"1\" name=\"ground\" width=\"20\" height=\"10\"><data "
           "encoding=\"csv\">\n" +
           cells +
           "</data></layer>\n"
           "<objectgroup id=\"2\" name=\"checkpoints\">\n"
           "<object id=\"1\" name=\"cp1\" x=\"50\" y=\"50\" width=\"60\" height=\"60\"><ellipse/></object>\n"
           "<object id=\"2\" name=\"finish\" x=\"210\" y=\"50\" width=\"60\" "
           "height=\"60\"><ellipse/></object>\n"
           "<object id=\"3\" name=\"start\" x=\"160\" y=\"80\"><point/></object>\n"
           "</objectgroup>\n</map>\n";
}

// Cells of the rectangle from (left, top) to (right, bottom) are the gid, the others road.
std::function<int(int, int)> Block(int left, int top, int right, int bottom, int gid)
{
    // Both corners are part of the block, so (2, 2) to (7, 7) is 36 cells. The bounds are captured
    // by value because the function is called after Block has returned.
    return [=](int column, int row)
    { return column >= left && column <= right && row >= top && row <= bottom ? gid : 1; };
}

// The text as the report's JSON writes it.
std::string JsonText(const std::string &text)
{
    std::string written;
    for (const char c : text)
    {
        // Quotes are the only characters escaped, which is enough for the warnings expected here;
        // a text with a backslash or a line break would need more.
        written += c == '"' ? std::string("\\\"") : std::string(1, c);
    }
    return written;
}

// Name and value go into the XML unescaped, so neither may hold a quote, an ampersand or an angle
// bracket.
std::string Property(const std::string &name, const std::string &value)
{
    return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
}

// These texts are searched for word for word in the report, both where a case expects them and
// where it rules them out. If the tool's wording changes, the searches that rule them out would
// pass without checking anything.
const std::string startOnWall = "circuit: the start is on a wall, which the truck may only drive out of";
const std::string cp1Walled = "circuit: cp1 lies wholly inside walls, so the truck never reaches it";
const std::string finishWalled =
    "circuit: the finish lies wholly inside walls, so the truck never reaches it";
const std::string mapOfWalls =
    "map: its surface is wall, so the truck drives only on cells whose tiles give another surface";

TEST(MapCheckSurfaces, ReportsTheCellsOfEachSurfaceAndWarnsOfWhatSpoilsTheRace)
{
    ScratchFolder scratch("zorvants-surfaces-check");
    // With an empty path the files below would be written to the working directory instead.
    ASSERT_FALSE(scratch.path.empty());
    // The maps name the picture as plain ground.png, so it lies beside them, and 64 x 16 pixels
    // hold the four tiles of 16.
    ASSERT_TRUE(WriteOneColourPng(scratch.path / "ground.png", 64, 16, true));
    struct Case
    {
        const char *name;
        std::string map;
        std::string surfaces;
        std::vector<std::string> warnings;
        // Warnings that must not appear, for cases that come close to raising them.
        std::vector<std::string> notWarned;
    };
    // In the first case the corner (19, 0) counts as wall, leaving 9 grass cells and 200 - 20 - 9
    // = 171 of road. The start's point (160, 80) is the corner of cell (10, 5), but the cell that
    // matters is (9, 4), under the truck's centre. The finish's ellipse ends at y 110, within row
    // 6, yet walls down to row 6 raise no warning and walls down to row 7 do: its reach goes
    // beyond the ellipse.
    const std::vector<Case> cases = {
        {"a grass column and a wall row, clear of the circuit",
         CircuitMap([](int column, int row) { return row == 0       ? 3
                                                     : column == 19 ? 2
                                                                    : 1; }),
         R"("surfaces": {"map": "road", "outside": "road", "road": 171, "grass": 9, "sand": 0, "ice": 0, "wall": 20})",
         {},
         {startOnWall, cp1Walled, finishWalled}},
        {"the start's cell a wall",
         CircuitMap(Block(9, 4, 9, 4, 3)),
         R"("surfaces": {"map": "road", "outside": "road", "road": 199, "grass": 0, "sand": 0, "ice": 0, "wall": 1})",
         {startOnWall},
         {cp1Walled, finishWalled}},
        {"the start's neighbour a wall", CircuitMap(Block(10, 5, 10, 5, 3)), "", {}, {startOnWall}},
        {"walls round cp1's reach",
         CircuitMap(Block(2, 2, 7, 7, 3)),
         "",
         {cp1Walled},
         {finishWalled, startOnWall}},
        {"walls round the finish but one edge of its reach",
         CircuitMap(Block(12, 2, 17, 6, 3)),
         "",
         {},
         {finishWalled}},
        {"walls round the finish's reach",
         CircuitMap(Block(12, 2, 17, 7, 3)),
         "",
         {finishWalled},
         {cp1Walled}},
        {"a map of walls with a road of grass",
         CircuitMap(Block(0, 0, 19, 0, 2), Property("surface", "wall")),
         R"("surfaces": {"map": "wall", "outside": "wall", "road": 0, "grass": 20, "sand": 0, "ice": 0, "wall": 180})",
         {mapOfWalls, startOnWall, cp1Walled, finishWalled},
         {}},
        {"values the game does not know",
         CircuitMap(Block(0, 0, 0, 0, 4), Property("surface", "mud") + Property("outside", "lava"), "lava"),
         R"("surfaces": {"map": "road", "outside": "road", "road": 200, "grass": 0, "sand": 0, "ice": 0, "wall": 0})",
         {"tileset \"ground\" (first gid 1): tile 3 has the surface \"lava\", which the game does not know "
          "(road, "
          "grass, sand, ice or wall); it drives over the tile as over one without a surface",
          "map: its property surface is \"mud\", a surface the game does not know (road, grass, sand, ice or "
          "wall); "
          "it takes road instead",
          "map: its property outside is \"lava\", a surface the game does not know (road, grass, sand, ice "
          "or "
          "wall); it takes the map's surface instead"},
         {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = (scratch.path / "walled.tmx").string();
        // The stream is a temporary, closed at the end of this statement, so the whole map is on
        // disk before the tool reads it. Each case overwrites the last one's file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.map;
        const ToolRun run = RunMapCheck({"--circuit", path});
        ASSERT_TRUE(run.exited);
        // Without --strict, warnings leave the exit status at 0.
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_NE(run.output.find(c.surfaces), std::string::npos) << run.output;
        for (const std::string &warning : c.warnings)
        {
            // The quotes on both sides make the warning match a whole JSON string, not part of a
            // longer one.
            EXPECT_NE(run.output.find("\"" + JsonText(warning) + "\""), std::string::npos) << warning << "\n"
                                                                                           << run.output;
        }
        for (const std::string &warning : c.notWarned)
        {
            // Searched without the quotes, so the text is also found inside a longer message.
            EXPECT_EQ(run.output.find(JsonText(warning)), std::string::npos) << warning << "\n" << run.output;
        }
        // Each of them fails a strict check.
        const ToolRun strict = RunMapCheck({"--circuit", "--strict", path});
        // A case that lists no warnings must exit with 0 here, so one of these warnings raised but
        // not listed shows up too.
        EXPECT_EQ(strict.status, c.warnings.empty() ? 0 : 3) << strict.output;
    }
}

} // namespace
