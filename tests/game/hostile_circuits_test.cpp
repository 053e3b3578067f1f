// The real game scanning a circuits folder of hostile maps, as a friend might send them, at its
// start: however large or strange their files, the title comes, each is refused with its line or
// read in a bounded time, and the game stays small. The map of empty elements once took the game
// to 1.2 GB at every start, and the hundred references to one tileset froze the title for 3.4 s.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "game/game_executable.h"
#include "support/address_sanitizer.h"
#include "support/hostile_xml.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{

// The most the game may hold resident while it lists them, in KiB.
constexpr long residentLimitKiB = 300 * 1024;

} // namespace

TEST_F(GameExecutable, HostileCircuitsCostTheTitleABoundedScan)
{
    LinkAssets();
    const fs::path circuits = folder / "circuits";
    fs::create_directory(circuits);
    ASSERT_TRUE(WritePaddedTileset(circuits / "big.tsx", size_t(34) << 20));
    ASSERT_TRUE(WriteManyReferences(circuits / "references.tmx", "big.tsx", 10000));
    ASSERT_TRUE(WriteElementFlood(circuits / "elements.tmx", "map", size_t(64) << 20, "big.tsx"));
    ASSERT_TRUE(WriteElementFlood(circuits / "flood.tsx", "tileset", size_t(64) << 20));
    ASSERT_TRUE(WriteManyReferences(circuits / "tileset.tmx", "flood.tsx", 1));
    Start();
    Image title = WaitForTitleScreen();
    ASSERT_NE(title.data, nullptr);
    UnloadImage(title);
    // The scan reads a map a frame; the game goes on showing frames meanwhile.
    ASSERT_TRUE(game.WaitForFrames(48));
    const long peak = game.PeakResidentKib();
    std::printf("the title scanning three hostile circuits: the game at most %ld KiB\n", peak);
    if (!addressSanitizer)
    {
        EXPECT_LT(peak, residentLimitKiB);
    }
    ASSERT_TRUE(Signal(SIGTERM));
    EXPECT_EQ(WaitForExit(20s), 0);
    const std::string errors = game.Errors();
    const std::string tooLarge =
        " is too large to read: a map's files may take 96 MiB together, text and parsing\n";
    for (const std::string &line : {
             "zorvants: circuit ./circuits/elements.tmx refused: the file" + tooLarge,
             "zorvants: circuit ./circuits/tileset.tmx refused: the game's map reader does not load it: "
             "its "
             "tileset file ././circuits/flood.tsx" +
                 tooLarge,
             std::string("zorvants: circuit ./circuits/references.tmx refused: no object group named "
                         "\"checkpoints\" among the map's layers\n"),
         })
    {
        EXPECT_NE(errors.find(line), std::string::npos) << line << "\nin:\n" << errors;
    }
}
