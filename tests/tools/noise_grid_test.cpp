// The page's build has no libnoise and compiles in the shades the noise-grid tool writes; they
// must be the native game's ground byte for byte, and a write that fails must fail the tool.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <gtest/gtest.h>

#include "race/noise_ground.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace
{
const std::string tool = std::string(ZORVANTS_BINARY_DIR) + "/zorvants-noisegrid";

// The numbers of the initialiser, in order; any other character than digits, commas and line
// ends is reported as a number out of range.
std::vector<int> ReadShades(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<int> shades;
    std::string item;
    while (std::getline(file, item, ','))
    {
        if (item == "\n" || item.empty())
        {
            continue;
        }
        const size_t start = item.front() == '\n' ? 1 : 0;
        const std::string digits = item.substr(start);
        const bool plain = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
        shades.push_back(plain ? std::stoi(digits) : -1);
    }
    return shades;
}

TEST(NoiseGridTool, WritesTheGroundGenerateNoiseGridMakes)
{
    ScratchFolder scratch("noisegrid");
    const std::filesystem::path table = scratch.path / "shades.inc";
    ASSERT_EQ(RunProgram({tool, table.string()}).status, 0);

    NoiseGrid grid = {{}, raceGroundSeed};
    GenerateNoiseGrid(grid);
    const std::vector<int> shades = ReadShades(table);
    ASSERT_EQ(shades.size(), grid.shades.size());
    size_t differing = 0;
    for (size_t i = 0; i < shades.size(); i++)
    {
        differing += (shades[i] != grid.shades[i]) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
    // A ground of one shade would pass the count and say nothing.
    EXPECT_NE(*std::min_element(shades.begin(), shades.end()),
              *std::max_element(shades.begin(), shades.end()));
}

TEST(NoiseGridTool, FailsWhenItCannotWriteTheTable)
{
    ScratchFolder scratch("noisegrid");
    struct Case
    {
        const char *name;
        std::string file;
        rlim_t fileSizeLimit;
    };
    const Case cases[] = {
        {"missing folder", (scratch.path / "missing" / "shades.inc").string(), RLIM_INFINITY},
        {"file-size limit", (scratch.path / "short.inc").string(), 4096},
    };
    for (const Case &c : cases)
    {
        ProgramStart start;
        start.command = {tool, c.file};
        start.limits = {{RLIMIT_FSIZE, c.fileSizeLimit}};
        start.ignoredSignals = {SIGXFSZ};
        EXPECT_NE(RunProgram(start).status, 0) << c.name;
    }
    EXPECT_EQ(RunProgram({tool}).status, 2);
}
} // namespace
