// The real game's save where it is shared: two games in one folder closed at the same moment, as a
// logout closes them, and a save that is a link into a folder of the player's other files.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "race/circuit_reader.h"
#include "save/save_file.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "support/real_game.h"
#include "support/scratch_folder.h"
#include "support/sorted_lines.h"
#include "support/text_file.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
const fs::path sourceAssets = fs::path(ZORVANTS_SOURCE_DIR) / "assets";

std::vector<std::string> Entries(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A game of the test's folder, started through the harness and shown its first frames, so its
// best score is loaded.
struct StartedGame
{
    RealGame game;
    bool started = false;
    std::string error;

    StartedGame(const fs::path &folder, const std::vector<std::string> &arguments)
    {
        GameStart start;
        start.folder = folder;
        start.screen = "512x480x24";
        start.command.insert(start.command.end(), arguments.begin(), arguments.end());
        started = game.Start(start);
        error = game.error;
        if (started && !game.WaitForFrame(12, 120s))
        {
            started = false;
            error = "no frames shown\n" + game.Errors();
        }
    }
};

class SharedSaveTest : public ::testing::Test
{
protected:
    ScratchFolder scratch{"zorvants-shared-save"};
    fs::path folder;

    void SetUp() override
    {
        ASSERT_FALSE(scratch.path.empty());
        folder = scratch.path / "game";
        fs::create_directories(folder);
        fs::copy(sourceAssets, folder / "assets", fs::copy_options::recursive);
    }
};

// Rounds of the same race between two closing games, each a test of its own: their games wait on
// their frames most of the time, so the rounds run side by side.
class SharedSaveRound : public SharedSaveTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(SharedSaveRound, TwoGamesClosedTogetherKeepEveryLineAndTheGreaterBest)
{
    // One game on the shipped circuit loads the best 100, one on the figure eight has none yet;
    // while they run, a third game saves the shipped circuit's best 5000 and a line of its own.
    // Then both close at once. Every line must survive, and the best must stay 5000.
    Circuit figureEightCircuit;
    std::string refused;
    ASSERT_TRUE(
        ReadCircuitFile((sourceAssets / "circuits/figure8.tmx").string(), "", figureEightCircuit, refused))
        << refused;
    const std::vector<std::string> expected = SortedLines("keep||me\n"
                                                          "score||136,19,0,0\n" +
                                                          figureEightCircuit.keys.score +
                                                          "||0,0,0,0\n"
                                                          "third||7,0,0,0\n");
    WriteWholeFile(folder / "sav", "keep||me\nscore||100,0,0,0\n");
    StartedGame shipped(folder, {});
    ASSERT_TRUE(shipped.started) << shipped.error;
    StartedGame figureEight(folder, {"--circuit", "assets/circuits/figure8.tmx"});
    ASSERT_TRUE(figureEight.started) << figureEight.error;

    // The third game's save, through the game's own save code.
    ResetGameStores();
    game.saveFileName = (folder / "sav").string();
    game.saveEnabled = true;
    SaveSetInt("score", 5000);
    SaveSetInt("third", 7);

    ASSERT_TRUE(shipped.game.Signal(SIGTERM));
    ASSERT_TRUE(figureEight.game.Signal(SIGTERM));
    EXPECT_EQ(shipped.game.WaitForExit(30s), 0) << shipped.game.Errors();
    EXPECT_EQ(figureEight.game.WaitForExit(30s), 0) << figureEight.game.Errors();
    EXPECT_EQ(shipped.game.Errors().find("best score"), std::string::npos) << shipped.game.Errors();
    EXPECT_EQ(figureEight.game.Errors().find("best score"), std::string::npos) << figureEight.game.Errors();

    const std::vector<std::string> saved = SortedLines(ReadWholeFile(folder / "sav"));
    std::vector<std::string> kept;
    std::set_intersection(saved.begin(), saved.end(), expected.begin(), expected.end(),
                          std::back_inserter(kept));
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"assets", "sav"}));
    std::printf("round %d of two real games closed together: %zu of %zu lines kept\n", GetParam(),
                kept.size(), expected.size());
    RecordProperty("linesKept", static_cast<int>(kept.size()));
}

INSTANTIATE_TEST_SUITE_P(EightRounds, SharedSaveRound, ::testing::Range(0, 8));

TEST_F(SharedSaveTest, ASaveThroughALinkLeavesTheFilesBesideItsTarget)
{
    // The player keeps the scores among other papers, one of which is named like the old
    // temporary file of a save.
    const fs::path docs = scratch.path / "docs";
    fs::create_directories(docs);
    WriteWholeFile(docs / "scores", "keep||me\nscore||52,158,0,0\n");
    WriteWholeFile(docs / "scores.tmp", "the player's notes\n");
    fs::create_symlink("../docs/scores", folder / "sav");

    StartedGame shipped(folder, {});
    ASSERT_TRUE(shipped.started) << shipped.error;
    ASSERT_TRUE(shipped.game.Signal(SIGTERM));
    EXPECT_EQ(shipped.game.WaitForExit(30s), 0) << shipped.game.Errors();

    EXPECT_EQ(ReadWholeFile(docs / "scores"), "keep||me\nscore||52,158,0,0\n");
    EXPECT_EQ(ReadWholeFile(docs / "scores.tmp"), "the player's notes\n");
    EXPECT_EQ(Entries(docs), (std::vector<std::string>{"scores", "scores.tmp"}));
    EXPECT_TRUE(fs::is_symlink(folder / "sav"));
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"assets", "sav"}));
}
} // namespace
