// A save that cannot be read whole: lines read before the failure are no save, so nothing is
// loaded from them, and the file is never replaced by what a run could make of them.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "save/circuit_records.h"
#include "save/durable_file_testing.h"
#include "save/save_file.h"
#include "save/save_folder.h"
#include "state/game_state.h"

namespace
{
const std::string lines = "score||52,158,0,0\nbest:figure8.tmx||176,4,0,0\nkeep||me\n";
// Where the failing disk stops giving bytes: after the score line and inside the next one.
const off_t readableBytes = 24;

// Gives the bytes before readableBytes, then fails as a disk with a bad sector does.
ssize_t FailPartWay(int fd, void *buffer, size_t size)
{
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0 || at >= readableBytes)
    {
        errno = EIO;
        return -1;
    }
    return read(fd, buffer, std::min(size, static_cast<size_t>(readableBytes - at)));
}

// Restores read(2) however the test ends.
struct FailingDisk
{
    FailingDisk()
    {
        SetFileReadFunction(FailPartWay);
    }
    ~FailingDisk()
    {
        SetFileReadFunction(nullptr);
    }
};

class UnreadableSaveTest : public SaveFolderTest
{
};

struct UnreadableCase
{
    const char *name;
    // Makes the save unreadable; called with the test's save written.
    void (*damage)(const std::string &save);
    bool failingDisk;
    int reason;
};

int SaveAScore()
{
    game.bestScore = 40500;
    SaveBestScore();
    SaveSetInt("other", 1);
    return 0;
}

TEST_F(UnreadableSaveTest, NothingIsLoadedAndTheFileIsLeftAsItIs)
{
    const UnreadableCase cases[] = {
        {"a read error after the first lines", [](const std::string &) {}, true, EIO},
        // Sparse, so it takes no room on the disk: the score line, then zeros.
        {"a file larger than any save",
         [](const std::string &save) { ASSERT_EQ(truncate(save.c_str(), 65 << 20), 0); }, false, EFBIG},
    };
    for (const UnreadableCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteSave(lines);
        c.damage(game.saveFileName);
        struct stat before = {};
        ASSERT_EQ(stat(game.saveFileName.c_str(), &before), 0);
        const std::string content = ReadSave();
        {
            const std::unique_ptr<FailingDisk> disk(c.failingDisk ? new FailingDisk : nullptr);
            game.bestScore = 0;
            LoadBestScore();
            EXPECT_EQ(game.bestScore, 0);
            EXPECT_FALSE(SaveHasKey("score"));
            EXPECT_EQ(SaveParseInt("score"), -1);
            EXPECT_EQ(SaveGetInt("keep"), 0);

            const ChildRun run = RunInChild(false, SaveAScore);
            EXPECT_EQ(run.status, 0);
            const std::string expected = "zorvants: best score lost, " + game.saveFileName +
                                         " cannot be read and is left as it is: " + std::strerror(c.reason) +
                                         "\n";
            EXPECT_EQ(run.errors, expected + expected);
        }
        struct stat after = {};
        ASSERT_EQ(stat(game.saveFileName.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_TRUE(after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                    after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
            << "the save was written to";
        EXPECT_TRUE(ReadSave() == content) << "the save changed";
        EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
    }
}
} // namespace
