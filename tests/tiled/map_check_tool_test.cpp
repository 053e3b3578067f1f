// The map check as a program of its own: its command line answers as the game's does, and it
// loads none of the game's display, sound or input libraries.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "tiled/map_check_run.h"

namespace
{

const char *const usageLine = "Usage: zorvants-mapcheck [OPTION]... MAP.tmx\n";

bool StartsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The libraries a program loads, one line of ldd each.
std::string LoadedLibraries(const std::string &program)
{
    const ProgramRun run = RunProgram({"ldd", std::string(ZORVANTS_BINARY_DIR) + "/" + program});
    EXPECT_EQ(run.status, 0) << run.errors;
    return run.output;
}

// The display, sound and input libraries among those ldd lists.
std::vector<std::string> DeviceLibraries(const std::string &ldd)
{
    const std::vector<std::string> devices = {"libraylib", "libSDL2",    "libGL",        "libEGL",
                                              "libX11",    "libxcb",     "libwayland",   "libdrm",
                                              "libgbm",    "libdecor",   "libxkbcommon", "libasound",
                                              "libpulse",  "libsndfile", "libudev"};
    std::vector<std::string> found;
    for (const std::string &device : devices)
    {
        if (ldd.find(device) != std::string::npos)
        {
            found.push_back(device);
        }
    }
    return found;
}

} // namespace

TEST(MapCheckCommandLine, AnswersAsTheGamesOptionsDo)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        // What standard output starts with; empty for a usage error, which prints nothing there.
        std::string output;
        // The one line that starts standard error; empty when nothing is wrong.
        std::string error;
    };
    const std::string map = Fixture("report/map.tmx");
    const std::vector<Case> cases = {
        {{"--help"}, 0, usageLine, ""},
        {{"--circuit", "--help", map}, 0, usageLine, ""},
        {{"--version"}, 0, std::string("zorvants-mapcheck ") + ZORVANTS_VERSION + "\n", ""},
        {{}, 2, "", "zorvants-mapcheck: no map given"},
        {{"--circuit"}, 2, "", "zorvants-mapcheck: no map given"},
        {{"--bogus", map}, 2, "", "zorvants-mapcheck: unknown option '--bogus'"},
        {{"-h"}, 2, "", "zorvants-mapcheck: unknown option '-h'"},
        {{"--strict=yes", map}, 2, "", "zorvants-mapcheck: option '--strict' takes no value"},
        {{"--help", "--bogus"}, 2, "", "zorvants-mapcheck: unknown option '--bogus'"},
        {{map, "other.tmx"}, 2, "", "zorvants-mapcheck: more than one map: '" + map + "' and 'other.tmx'"},
    };
    for (const Case &c : cases)
    {
        std::string shown = "zorvants-mapcheck";
        for (const std::string &argument : c.arguments)
        {
            shown += " " + argument;
        }
        SCOPED_TRACE(shown);
        const ToolRun run = RunMapCheck(c.arguments);
        ASSERT_TRUE(run.exited) << run.errors;
        EXPECT_EQ(run.status, c.status);
        if (c.error.empty())
        {
            EXPECT_EQ(run.errors, "");
            EXPECT_TRUE(StartsWith(run.output, c.output)) << run.output;
        }
        else
        {
            // One line says what is wrong, and the usage follows it.
            EXPECT_EQ(run.output, "");
            EXPECT_TRUE(StartsWith(run.errors, c.error + "\n" + usageLine)) << run.errors;
        }
    }
}

// The help names every option and every exit status, so a script's author needs nothing else.
TEST(MapCheckCommandLine, HelpListsTheOptionsAndTheExitStatuses)
{
    const ToolRun run = RunMapCheck({"--help"});
    ASSERT_EQ(run.status, 0);
    size_t at = 0;
    for (const char *piece :
         {"--circuit", "--strict", "--help", "--version", "Exit status:", "  0  ", "  1  ", "  2  ", "  3  "})
    {
        const size_t found = run.output.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << " missing or out of order in\n" << run.output;
        at = found;
    }
}

// The map check reads maps and nothing else, so it starts without the libraries the game needs
// for its window, sound and input, which the game itself does load.
TEST(MapCheckProgram, LoadsNoDisplaySoundOrInputLibrary)
{
    const std::string mapCheck = LoadedLibraries("zorvants-mapcheck");
    EXPECT_EQ(DeviceLibraries(mapCheck), std::vector<std::string>{}) << mapCheck;
    EXPECT_NE(mapCheck.find("libpugixml"), std::string::npos) << mapCheck;
    const std::vector<std::string> game = DeviceLibraries(LoadedLibraries("zorvants"));
    for (const char *needed : {"libSDL2", "libasound", "libX11"})
    {
        EXPECT_NE(std::find(game.begin(), game.end(), needed), game.end()) << needed;
    }
}
