// The real game racing circuits whose tilesets all name one large picture: the picture is
// decoded and uploaded once, so the game holds one picture's memory however many tilesets name
// it (each once held its own copy: 40 of them took the game to 783 MB). And circuits whose
// picture is a header alone that claims a huge picture: the game refuses it from the header
// (a 54-byte BMP once took it to 2 GB, a DDS header made it read past its memory and crash).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_executable.h"
#include "support/address_sanitizer.h"
#include "support/picture_bytes.h"
#include "support/png_file.h"
#include "support/text_file.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{

// The most the game may hold resident, in KiB, on a race over such a map.
constexpr long residentLimitKiB = 300 * 1024;

// A circuit of one tileset, whose picture is the named file declared side x side pixels and cut
// into eight tiles a side, and the checkpoints of a race.
std::string CircuitOfPicture(const std::string &picture, uint32_t side)
{
    std::string cells;
    for (int i = 0; i < 16 * 16; i++)
    {
        cells += i == 0 ? "1" : (i % 16 == 0 ? ",\n1" : ",1");
    }
    const std::string tile = std::to_string(side / 8);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
           "width=\"16\" height=\"16\" tilewidth=\"16\" tileheight=\"16\">\n <tileset firstgid=\"1\" "
           "name=\"huge\" tilewidth=\"" +
           tile + "\" tileheight=\"" + tile + "\">\n  <image source=\"" + picture + "\" width=\"" +
           std::to_string(side) + "\" height=\"" + std::to_string(side) +
           "\"/>\n </tileset>\n <layer id=\"1\" name=\"ground\" width=\"16\" height=\"16\">\n  <data "
           "encoding=\"csv\">\n" +
           cells +
           "\n</data>\n </layer>\n <objectgroup id=\"2\" name=\"checkpoints\">\n  <object id=\"1\" "
           "name=\"cp1\" x=\"30\" y=\"30\" width=\"60\" height=\"60\"><ellipse/></object>\n  <object "
           "id=\"2\" name=\"finish\" x=\"170\" y=\"170\" width=\"60\" height=\"60\"><ellipse/></object>\n"
           "  <object id=\"3\" name=\"start\" x=\"200\" y=\"200\"><point/></object>\n "
           "</objectgroup>\n</map>\n";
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

// A header alone that claims a picture past what a map's pictures may hold, in each format the
// game reads: the game refuses it from its header, says so in its log, and races on the map
// without ever holding what the header claims.
TEST_F(GameExecutable, HeadersClaimingHugePicturesAreRefusedUndecoded)
{
    struct Case
    {
        std::string extension;
        uint32_t side;
        std::string logged; // after the picture's name in raylib's log
    };
    const std::vector<Case> cases = {
        {".png", 16384, "] Not decoded: its header gives 16384 x 16384 pixels"},
        {".bmp", 26000, "] Not decoded: its header gives 26000 x 26000 pixels"},
        {".gif", 23168, "] Not decoded: its header gives 23168 x 23168 pixels"},
        {".qoi", 16384, "] Not decoded: its header gives 16384 x 16384 pixels"},
        {".dds", 16384,
         "] Failed to load image data: its DDS file holds less than its 16384 x 16384 pixels need"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.extension);
        scratch.Empty();
        LinkAssets();
        const std::string picture = "huge" + c.extension;
        WriteWholeFile(folder / picture, ClaimingHeader(c.extension, c.side, c.side));
        WriteWholeFile(folder / "huge.tmx", CircuitOfPicture(picture, c.side));
        Launch launch;
        launch.arguments = {"--circuit", "huge.tmx"};
        ASSERT_TRUE(StartAndRace(launch));

        const long peak = game.PeakResidentKib();
        std::printf("%u x %u %s header: the racing game held at most %ld KiB\n", c.side, c.side,
                    c.extension.c_str() + 1, peak);
        EXPECT_GT(peak, 0);
        if (!addressSanitizer)
        {
            EXPECT_LT(peak, residentLimitKiB);
        }
        const std::string output = game.Output();
        EXPECT_NE(output.find(picture + c.logged), std::string::npos) << output;
        ASSERT_TRUE(Signal(SIGTERM));
        EXPECT_EQ(WaitForExit(20s), 0);
    }
}
