// Maps the map check and the game cannot read: whatever stops a load, both say why on standard
// error and name the file at fault, the map's or a separate tileset's; named pipes are refused
// at once instead of blocking either program. And a circuit's start heading, however large,
// is taken into one turn.
#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"
#include "tiled/map_check_run.h"

namespace
{

// No program may take longer than this over one of these maps; a blocked one is killed.
constexpr std::chrono::seconds deadline(10);

struct RefusedCase
{
    std::string name;
    std::string map;
    std::string reason;     // as the map check tells it after "Map MAP not loaded: "
    std::string gameReason; // as the game tells it after "zorvants: circuit MAP refused: "
};

// The map check fails the load with the reason, and the game refuses the map as a circuit with
// its own, each in one line on standard error, without blocking on anything.
void ExpectRefusedByBoth(const RefusedCase &c)
{
    SCOPED_TRACE(c.name);
    const ToolRun check = RunMapCheck({c.map}, 0, deadline);
    EXPECT_FALSE(check.timedOut);
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.errors.find("Map " + c.map + " not loaded: " + c.reason + "\n"), std::string::npos)
        << check.errors;
    EXPECT_EQ(check.output.rfind("{\"loaded\": false,", 0), 0u) << check.output;

    const ToolRun game = RunBuiltProgram("zorvants", {"--circuit", c.map}, 0, deadline);
    EXPECT_FALSE(game.timedOut);
    EXPECT_EQ(game.status, 2);
    EXPECT_EQ(game.errors, "zorvants: circuit " + c.map + " refused: " + c.gameReason + "\n");
}

} // namespace

TEST(RefusedMaps, AFailedLoadSaysWhyAndNamesTheFile)
{
    const std::string folder = Fixture("failures");
    const std::string byReader = "the game's map reader does not load it: ";
    const std::string tilesetMissing =
        "its tileset file " + folder + "/sets/none.tsx cannot be read: No such file or directory";
    const std::string tilesetNotXml =
        "its tileset file " + folder + "/sets/broken.tsx is not XML: Start-end tags mismatch at byte 146";
    const std::string malformed = "the file is not XML: Start-end tags mismatch at byte 207";
    const std::vector<RefusedCase> cases = {
        {"missing", folder + "/none.tmx", "the file cannot be read: No such file or directory",
         "the file cannot be read: No such file or directory"},
        {"malformed XML", folder + "/malformed.tmx", malformed, malformed},
        {"no map element", folder + "/not_a_map.tmx", "no map element, so not a Tiled map",
         "no map element, so not a Tiled map"},
        {"no tileset", folder + "/no_tileset.tmx", "it holds no tileset", byReader + "it holds no tileset"},
        {"tileset file missing", folder + "/tileset_missing.tmx", tilesetMissing, byReader + tilesetMissing},
        {"tileset file not XML", folder + "/tileset_not_xml.tmx", tilesetNotXml, byReader + tilesetNotXml},
    };
    for (const RefusedCase &c : cases)
    {
        ExpectRefusedByBoth(c);
    }
}

TEST(RefusedMaps, NamedPipesAndFoldersAreRefusedAtOnce)
{
    ScratchFolder scratch("zorvants-pipes");
    ASSERT_FALSE(scratch.path.empty());
    const std::string folder = scratch.path.string();
    ASSERT_EQ(mkfifo((folder + "/pipe.tmx").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder + "/pipe.tsx").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((folder + "/pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((folder + "/folder.tmx").c_str(), 0700), 0);
    const std::string head = "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"16\" "
                             "tileheight=\"16\">";
    std::ofstream(folder + "/tileset_pipe.tmx")
        << head << "<tileset firstgid=\"1\" source=\"pipe.tsx\"/></map>";
    std::ofstream(folder + "/picture_pipe.tmx")
        << head << "<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\"><image source=\"pipe.png\" "
        << "width=\"16\" height=\"16\"/></tileset></map>";
    const std::string tilesetPipe = "its tileset file " + folder + "/pipe.tsx is not a regular file";
    const std::vector<RefusedCase> cases = {
        {"map", folder + "/pipe.tmx", "the file is not a regular file", "the file is not a regular file"},
        {"folder", folder + "/folder.tmx", "the file is not a regular file",
         "the file is not a regular file"},
        {"tileset file", folder + "/tileset_pipe.tmx", tilesetPipe,
         "the game's map reader does not load it: " + tilesetPipe},
    };
    for (const RefusedCase &c : cases)
    {
        ExpectRefusedByBoth(c);
    }

    // A picture that is a pipe is one the map check cannot read; the map still loads.
    const ToolRun run = RunMapCheck({folder + "/picture_pipe.tmx"}, 0, deadline);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("its picture pipe.png could not be read: it is not a regular file"),
              std::string::npos)
        << run.output;
}

TEST(RefusedMaps, AStartHeadingIsTakenIntoOneTurn)
{
    struct HeadingCase
    {
        const char *fixture;
        std::string circuit; // what the map check's "circuit" holds
        int gameStatus;      // 1: the circuit is taken and the game goes on to look for a display
    };
    const std::vector<HeadingCase> cases = {
        {"headings/billion.tmx", "\"start\": {\"x\": 56, \"y\": 40, \"heading\": 280}", 1},
        {"headings/infinite.tmx",
         "{\"error\": \"\\\"start\\\" has the heading \\\"inf\\\", not a number of degrees\"}", 2},
    };
    for (const HeadingCase &c : cases)
    {
        SCOPED_TRACE(c.fixture);
        const ToolRun check = RunMapCheck({"--circuit", Fixture(c.fixture)}, 0, deadline);
        EXPECT_EQ(check.status, 0) << check.errors;
        const size_t circuit = check.output.find("\n \"circuit\": ");
        ASSERT_NE(circuit, std::string::npos) << check.output;
        EXPECT_NE(check.output.find(c.circuit, circuit), std::string::npos) << check.output;
        const ToolRun game = RunBuiltProgram("zorvants", {"--circuit", Fixture(c.fixture)}, 0, deadline);
        EXPECT_EQ(game.status, c.gameStatus) << game.errors;
    }
}
