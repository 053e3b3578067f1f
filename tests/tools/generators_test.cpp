// The generators make every committed asset. Their output must be exactly what is committed
// (so regenerating never changes the game by accident), and a write that fails must fail the
// tool, never leave a truncated file behind a status of 0.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace
{

struct Generator
{
    const char *name;
    const char *executable;
    const char *option;    // given before the output folder, or none
    const char *committed; // where its files are committed, under the source folder
    bool ownsFolder;       // nothing else is committed there, so no file may be missing either
};

const Generator generators[] = {
    {"pictures and sounds", "zorvants-assetgen", nullptr, "assets", false},
    {"circuit maps", "zorvants-mapgen", nullptr, "assets", false},
    {"desktop icons", "zorvants-assetgen", "--icons", "packaging/icons", true},
};

std::string ReadBytes(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Runs a generator into a folder, optionally with a file-size limit; returns its exit status.
// A write past the limit fails with an error the tool must notice, as on a full disk.
int RunGenerator(const Generator &generator, const fs::path &folder, rlim_t fileSizeLimit = RLIM_INFINITY)
{
    ProgramStart start;
    start.command = {std::string(ZORVANTS_BINARY_DIR) + "/" + generator.executable};
    if (generator.option != nullptr)
    {
        start.command.push_back(generator.option);
    }
    start.command.push_back(folder.string());
    start.limits = {{RLIMIT_FSIZE, fileSizeLimit}};
    start.ignoredSignals = {SIGXFSZ};
    return RunProgram(start, std::chrono::minutes(2)).status;
}

} // namespace

TEST(Generators, WriteExactlyTheCommittedAssets)
{
    for (const Generator &generator : generators)
    {
        ScratchFolder scratch("zorvants-gen");
        ASSERT_FALSE(scratch.path.empty());
        ASSERT_EQ(RunGenerator(generator, scratch.path), 0) << generator.name;
        // Every file below the folder: the map generator writes the second circuit into a folder
        // of its own.
        std::vector<fs::path> written;
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(scratch.path))
        {
            if (entry.is_regular_file())
            {
                written.push_back(fs::relative(entry.path(), scratch.path));
            }
        }
        EXPECT_FALSE(written.empty()) << generator.name;
        const fs::path committedFolder = fs::path(ZORVANTS_SOURCE_DIR) / generator.committed;
        for (const fs::path &made : written)
        {
            const fs::path committed = committedFolder / made;
            ASSERT_TRUE(fs::is_regular_file(committed))
                << generator.name << " wrote " << made << ", not in " << generator.committed;
            // EXPECT_TRUE rather than EXPECT_EQ: a difference in a picture or an Ogg is binary noise.
            EXPECT_TRUE(ReadBytes(scratch.path / made) == ReadBytes(committed))
                << generator.name << ": " << made;
        }
        if (generator.ownsFolder)
        {
            for (const fs::directory_entry &entry : fs::directory_iterator(committedFolder))
            {
                EXPECT_TRUE(fs::exists(scratch.path / entry.path().filename()))
                    << generator.name << " no longer makes " << entry.path().filename() << " of "
                    << generator.committed;
            }
        }
    }
}

TEST(Generators, FailWhenAWriteFails)
{
    struct Case
    {
        const char *name;
        rlim_t limit;
    };
    // No room at all, and room for the small files but not the large ones.
    const Case cases[] = {{"no room", 0}, {"room for a KB", 1024}};
    for (const Generator &generator : generators)
    {
        for (const Case &c : cases)
        {
            ScratchFolder scratch("zorvants-gen");
            ASSERT_FALSE(scratch.path.empty());
            EXPECT_NE(RunGenerator(generator, scratch.path, c.limit), 0) << generator.name << ", " << c.name;
        }
        ScratchFolder scratch("zorvants-gen");
        EXPECT_NE(RunGenerator(generator, scratch.path / "missing"), 0)
            << generator.name << ", missing folder";
    }
}
