// The real game with a ghost file put into its folder by hand, as a friend's ghost would be: the
// race shows its truck where the file says, H hides it, the choice is saved and the file is left
// as it was. And the ghost the game writes by its own clock, on its own pace, is one it races.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/game_executable.h"
#include "race/circuit.h"
#include "race/circuit_reader.h"
#include "save/ghost_file.h"
#include "support/raceable_ghost.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// Frames a key is held: longer than the harness's least, as a player's press is.
constexpr long keyFrames = 8;

// The share of the pixels of an area that differ between two pictures of the same size.
float AreaChangedShare(const Image &a, const Image &b, Rectangle area)
{
    int changed = 0;
    int all = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); y++)
    {
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); x++)
        {
            const Color p = GetImageColor(a, x, y);
            const Color q = GetImageColor(b, x, y);
            all++;
            changed += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ? 1 : 0;
        }
    }
    return all == 0 ? 0.0f : static_cast<float>(changed) / static_cast<float>(all);
}

class GhostGame : public GameExecutable
{
};

TEST_F(GhostGame, AGhostPutInByHandIsRacedAndHShowsAndHidesIt)
{
    LinkAssets();
    // The truck stands at the start (114.6, 198.4); the ghost waits 40 units further along +x and
    // 30 along +y, facing +x: drawn 40 pixels left of the truck and 30 up, from (88, 90).
    const std::string id = ShippedCircuit().id;
    const fs::path ghost = folder / "ghosts" / (id + ".ghost");
    fs::create_directories(ghost.parent_path());
    const std::string text = "zorvants ghost 1\ncircuit " + id +
                             "\ntime 6000\nlaps 2000 2000 2000\nhits 2000 4000 6000\nframes 3\n"
                             "154.60 228.40 0.00\n154.60 228.40 0.00\n154.60 228.40 0.00\n";
    std::ofstream(ghost, std::ios::binary) << text;
    std::ofstream(folder / "sav", std::ios::binary) << "score||52,158,0,0\n";

    ASSERT_TRUE(StartAndRace());
    const Rectangle ghostArea = OnDisplay({90.0f, 92.0f, 12.0f, 12.0f});
    // Where a ghost drawn the other way round would be.
    const Rectangle mirroredArea = OnDisplay({170.0f, 152.0f, 12.0f, 12.0f});
    Image shown = Screenshot();
    ASSERT_NE(shown.data, nullptr);

    ASSERT_TRUE(game.HoldKey("h", keyFrames));
    Image hidden = WaitForScreen(
        [&](const Image &screen) { return AreaChangedShare(screen, shown, ghostArea) > 0.3f; }, 20s);
    ASSERT_NE(hidden.data, nullptr) << "H did not hide the ghost";
    EXPECT_LT(AreaChangedShare(hidden, shown, mirroredArea), 0.05f);

    ASSERT_TRUE(game.HoldKey("h", keyFrames));
    Image again = WaitForScreen(
        [&](const Image &screen) { return AreaChangedShare(screen, shown, ghostArea) < 0.05f; }, 20s);
    EXPECT_NE(again.data, nullptr) << "a second H did not show the ghost again";
    UnloadImage(shown);
    UnloadImage(hidden);
    UnloadImage(again);

    ASSERT_TRUE(game.HoldKey("h", keyFrames));
    ASSERT_TRUE(game.WaitForFrames(4));
    ASSERT_TRUE(Signal(SIGTERM));
    EXPECT_EQ(WaitForExit(20s), 0);
    // Hidden, shown, hidden again: the one line holds the last choice.
    EXPECT_EQ(ReadFile(folder / "sav"), "score||52,158,0,0\nghost||0,0,0,0\n");
    EXPECT_EQ(ReadFile(ghost), text);
}

// The race clock adds up the real length of the game's frames: a circuit whose checkpoint and
// finish lie on its start ends its race in three of them, and the ghost they leave is read back.
TEST_F(GhostGame, TheGhostOfARaceOnTheGamesOwnClockIsOneItRaces)
{
    LinkAssets();
    std::string instantId;
    const fs::path circuit = CopyInstantCircuit(instantId);
    ASSERT_FALSE(instantId.empty());
    std::string reason;
    const fs::path ghost = folder / "ghosts" / (instantId + ".ghost");

    Launch launch;
    launch.arguments = {"--circuit", circuit.string()};
    Start(launch);
    Image title = WaitForTitleScreen();
    ASSERT_NE(title.data, nullptr);
    UnloadImage(title);
    ASSERT_TRUE(game.HoldKey("Return", keyFrames));
    EXPECT_TRUE(game.CheckEvery(2, 30s, [&] { return fs::exists(ghost); })) << "no ghost was written";
    ASSERT_TRUE(Signal(SIGTERM));
    EXPECT_EQ(WaitForExit(20s), 0);

    Ghost read;
    ASSERT_EQ(ReadGhostFile(ghost.string(), instantId, read, reason), GhostRead::Loaded) << reason << "\n"
                                                                                         << ReadFile(ghost);
    EXPECT_EQ(read.frames.size(), 3u);
    RecordProperty("ghostTime", read.time);
}

// A ghost a board gave, kept in the folder under the board's name for its racer, is the board's:
// without a board in use the title offers no choice of it (Tab changes nothing), and a finished
// race is kept as the player's own ghost beside it, never over it.
TEST_F(GhostGame, ABoardsGhostInTheFolderIsNeverWrittenOver)
{
    LinkAssets();
    std::string instantId;
    const fs::path circuit = CopyInstantCircuit(instantId);
    ASSERT_FALSE(instantId.empty());
    std::string reason;
    const fs::path own = folder / "ghosts" / (instantId + ".ghost");
    const fs::path boards = folder / "ghosts" / (instantId + ".ACE.ghost");
    fs::create_directories(boards.parent_path());
    // Slower than any race of the instant circuit, which a faster one would replace were it the
    // player's own.
    Ghost slow = RaceableGhost(instantId);
    const std::string text = GhostText(slow);
    std::ofstream(boards, std::ios::binary) << text;

    Launch launch;
    launch.arguments = {"--circuit", circuit.string()};
    Start(launch);
    Image title = WaitForTitleScreen();
    ASSERT_NE(title.data, nullptr);
    ASSERT_TRUE(game.HoldKey("Tab", keyFrames));
    ASSERT_TRUE(game.WaitForFrames(4));
    Image afterTab = Screenshot();
    ASSERT_NE(afterTab.data, nullptr);
    // Beside Play, and the bottom line of keys.
    EXPECT_LT(AreaChangedShare(title, afterTab, OnDisplay({95.0f, 50.0f, 160.0f, 8.0f})), 0.01f);
    EXPECT_LT(AreaChangedShare(title, afterTab, OnDisplay({0.0f, 222.0f, 256.0f, 18.0f})), 0.01f);
    UnloadImage(title);
    UnloadImage(afterTab);

    ASSERT_TRUE(game.HoldKey("Return", keyFrames));
    EXPECT_TRUE(game.CheckEvery(2, 30s, [&] { return fs::exists(own); })) << "no ghost was written";
    ASSERT_TRUE(Signal(SIGTERM));
    EXPECT_EQ(WaitForExit(20s), 0);
    EXPECT_EQ(ReadFile(boards), text);
    Ghost read;
    ASSERT_EQ(ReadGhostFile(own.string(), instantId, read, reason), GhostRead::Loaded) << reason;
    EXPECT_LT(read.time, slow.time);
}
} // namespace
