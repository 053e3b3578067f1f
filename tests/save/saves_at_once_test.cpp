// Games that close at the same moment in one folder, as a logout closes them: each save reads,
// merges and writes the file while the others do the same.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "save/circuit_records.h"
#include "save/durable_file_testing.h"
#include "save/save_file.h"
#include "save/save_folder.h"
#include "state/game_state.h"
#include "support/child_process.h"
#include "support/save_records.h"
#include "support/sorted_lines.h"

namespace
{
class SavesAtOnceTest : public SaveFolderTest
{
};

// One game's state at shutdown: the key of the circuit it raced and its best there.
struct ClosingGame
{
    const char *key;
    int32_t best;
};

// Forks one child per game; all of them wait at a gate that opens when its last writer closes, so
// their saves start together. Returns false when a child could not be made or did not end well.
bool CloseTogether(const std::vector<ClosingGame> &games)
{
    int gate[2];
    if (pipe(gate) != 0)
    {
        return false;
    }
    std::vector<pid_t> children;
    for (const ClosingGame &closing : games)
    {
        const pid_t pid = StartChild(
            [&]
            {
                alarm(60);
                close(gate[1]);
                char byte = 0;
                while (read(gate[0], &byte, 1) < 0)
                {
                }
                raceKeys.score = closing.key;
                game.bestScore = closing.best;
                SaveBestScore();
                return 0;
            });
        if (pid > 0)
        {
            children.push_back(pid);
        }
    }
    close(gate[0]);
    close(gate[1]);
    bool allWell = children.size() == games.size();
    for (const pid_t pid : children)
    {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        allWell = allWell && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return allWell;
}

TEST_F(SavesAtOnceTest, EveryLineAnyGameSetSurvivesAndTheBestNeverGoesDown)
{
    // Three circuits' games, and two games of the shipped circuit: one that loaded a best the file
    // has since outgrown, and one that beat it.
    const std::vector<ClosingGame> games = {
        {"best:a.tmx", 11}, {"best:b.tmx", 22}, {"best:c.tmx", 33}, {"score", 100}, {"score", 5000},
    };
    const std::string before = "keep||me\n" + SaveRecordLine("score", 3000);
    const std::vector<std::string> expected =
        SortedLines("keep||me\n" + SaveRecordLine("score", 5000) + SaveRecordLine("best:a.tmx", 11) +
                    SaveRecordLine("best:b.tmx", 22) + SaveRecordLine("best:c.tmx", 33));
    const int rounds = 200;
    int roundsWithLoss = 0;
    size_t linesKept = 0;
    for (int round = 0; round < rounds; round++)
    {
        WriteSave(before);
        ASSERT_TRUE(CloseTogether(games)) << "round " << round;
        const std::vector<std::string> saved = SortedLines(ReadSave());
        std::vector<std::string> kept;
        std::set_intersection(saved.begin(), saved.end(), expected.begin(), expected.end(),
                              std::back_inserter(kept));
        linesKept += kept.size();
        if (saved != expected)
        {
            roundsWithLoss++;
        }
        EXPECT_EQ(StrayFiles(), std::vector<std::string>{}) << "round " << round;
    }
    std::printf("%d rounds of %zu games closing together: %d with a line lost or a best lowered, %zu of %zu "
                "lines kept\n",
                rounds, games.size(), roundsWithLoss, linesKept, rounds * expected.size());
    RecordProperty("roundsWithLoss", roundsWithLoss);
    EXPECT_EQ(roundsWithLoss, 0);
}

// Another program holds the save locked, the way a game in the middle of its save does: a save
// waits for it, but a lock that is never let go loses this run's score instead of stalling the
// game's shutdown.
TEST_F(SavesAtOnceTest, ASaveWaitsForALockButNotForEver)
{
    const struct
    {
        const char *name;
        bool released; // the other program lets go of the lock after a moment
        const char *after;
        const char *report;
    } cases[] = {
        {"released", true, "keep||me\nscore||52,158,0,0\n", ""},
        {"held", false, "keep||me\nscore||1,0,0,0\n",
         "stayed locked by another program and is left as it is"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteSave("keep||me\nscore||1,0,0,0\n");
        const std::string path = game.saveFileName;
        const bool released = c.released;
        const ChildRun run = RunInChild(false,
                                        [&path, released]
                                        {
                                            // A descriptor of its own locks apart from the save's.
                                            const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
                                            if (other < 0 || flock(other, LOCK_EX) != 0)
                                            {
                                                return 1;
                                            }
                                            // The lock is let go once the save is seen waiting for it.
                                            std::promise<void> seenWaiting;
                                            bool told = false;
                                            const SeamGuard watched = SetLockWaitFunction(
                                                [&]
                                                {
                                                    if (!told)
                                                    {
                                                        told = true;
                                                        seenWaiting.set_value();
                                                    }
                                                });
                                            std::thread letGo;
                                            if (released)
                                            {
                                                letGo = std::thread(
                                                    [other, waiting = seenWaiting.get_future()]
                                                    {
                                                        waiting.wait();
                                                        close(other);
                                                    });
                                            }
                                            SaveSetInt("score", 40500);
                                            if (letGo.joinable())
                                            {
                                                letGo.join();
                                            }
                                            return 0;
                                        });
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(ReadSave(), c.after);
        if (*c.report == '\0')
        {
            EXPECT_EQ(run.errors, "");
        }
        else
        {
            EXPECT_NE(run.errors.find(c.report), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find("best score lost, " + path), std::string::npos) << run.errors;
        }
        EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
    }
}
} // namespace
