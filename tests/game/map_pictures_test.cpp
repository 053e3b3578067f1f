// The real game racing circuits whose tilesets all name one large picture: the picture is
// decoded and uploaded once, so the game holds one picture's memory however many tilesets name
// it (each once held its own copy: 40 of them took the game to 783 MB).
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/game_executable.h"
#include "support/address_sanitizer.h"
#include "support/png_file.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{

// The most the game may hold resident, in KiB, on a race over such a map.
constexpr long residentLimitKiB = 300 * 1024;

} // namespace

TEST_F(GameExecutable, TilesetsNamingOnePictureHoldItOnce)
{
    for (const int tilesets : {40, 1000})
    {
        SCOPED_TRACE(std::to_string(tilesets) + " tilesets");
        scratch.Empty();
        LinkAssets();
        fs::copy_file(fs::path(ZORVANTS_SOURCE_DIR) / "tests/tiled/fixtures/hostile" /
                          ("shared_picture_" + std::to_string(tilesets) + ".tmx"),
                      folder / "shared.tmx");
        ASSERT_TRUE(WriteOneColourPng(folder / "big.png", 2048, 2048, true));
        Launch launch;
        launch.arguments = {"--circuit", "shared.tmx"};
        // The map, its pictures with it, is loaded as the race begins.
        ASSERT_TRUE(StartAndRace(launch));

        const long peak = game.PeakResidentKib();
        const long resident = game.ResidentKib();
        std::printf(
            "%d tilesets naming one 2048 x 2048 picture: the racing game holds %ld KiB, at most %ld KiB\n",
            tilesets, resident, peak);
        EXPECT_GT(peak, 0);
        // A sanitized game holds its shadow memory and freed blocks besides; only its figure
        // is printed.
        if (!addressSanitizer)
        {
            EXPECT_LT(peak, residentLimitKiB);
        }
        ASSERT_TRUE(Signal(SIGTERM));
        EXPECT_EQ(WaitForExit(20s), 0);
    }
}
