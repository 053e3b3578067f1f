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

// A figure of /proc/PID/status, in KiB; -1 when it cannot be read.
long StatusKiB(pid_t pid, const std::string &field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind(field + ":", 0) == 0)
        {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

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
        Start(launch);
        Image title = WaitForTitleScreen();
        ASSERT_NE(title.data, nullptr);
        // The map, its pictures with it, is loaded as the race begins.
        Image race = StartRaceFrom(title);
        UnloadImage(title);
        ASSERT_NE(race.data, nullptr);
        UnloadImage(race);

        const long peak = StatusKiB(pid, "VmHWM");
        const long resident = StatusKiB(pid, "VmRSS");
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
