#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/address_sanitizer.h"
#include "support/hostile_xml.h"
#include "support/png_file.h"
#include "support/scratch_folder.h"
#include "tiled/map_check_run.h"

namespace fs = std::filesystem;

namespace
{

// A tool built with an address sanitizer cannot run under a cap; its runs check outcomes only.
constexpr bool capsApply = !addressSanitizer;

// What every map file may cost the tool; a run past it fails its allocations.
constexpr size_t mapMemoryLimit = capsApply ? size_t(256) << 20 : 0;
// What a map file of up to 1 MB may cost the map check or the game.
constexpr size_t smallMapMemoryLimit = capsApply ? size_t(128) << 20 : 0;

// Every value of a numeric field of the tool's JSON report, in order.
std::vector<long long> FieldValues(const std::string &json, const std::string &field)
{
    std::vector<long long> values;
    const std::string key = "\"" + field + "\": ";
    for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1))
    {
        values.push_back(std::stoll(json.substr(at + key.size())));
    }
    return values;
}

size_t CountOf(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        count++;
    }
    return count;
}

} // namespace

TEST(HostileMaps, LayerDataInflatingPastTheMapKeepsOnlyTheMapsCells)
{
    struct Case
    {
        const char *fixture;
        std::vector<long long> cells;
        const char *message;
        size_t messages;
    };
    const std::vector<Case> cases = {
        // Six Zstandard layers of a 1 x 1 map, each inflating to 256 MiB.
        {"hostile/zstd_bombs.tmx", {1, 1, 1, 1, 1, 1}, "data past its 1 x 1 cells left out", 6},
        // One gzip layer of a 64 x 64 map inflating to 200 MiB.
        {"hostile/gzip_bomb.tmx", {4096}, "data past its 64 x 64 cells left out", 1},
    };
    for (const Case &c : cases)
    {
        const ToolRun run = RunMapCheck({Fixture(c.fixture)}, mapMemoryLimit);
        ASSERT_TRUE(run.exited) << c.fixture << "\n" << run.errors;
        EXPECT_EQ(run.status, 0) << c.fixture;
        EXPECT_EQ(FieldValues(run.output, "cells"), c.cells) << c.fixture;
        // The bombs are zeros: no cell is drawn.
        for (const long long nonEmpty : FieldValues(run.output, "nonEmpty"))
        {
            EXPECT_EQ(nonEmpty, 0) << c.fixture;
        }
        EXPECT_EQ(CountOf(run.errors, c.message), c.messages) << c.fixture << "\n" << run.errors;
    }
}

TEST(HostileMaps, HundredsOfTilesetsHoldNoMoreRectanglesThanGidsReach)
{
    // 400 tilesets, first gids 1 to 400, each cutting a declared 256 x 256 picture into 1 x 1
    // tiles: the first takes the 65535 gids it reaches, the second the one rectangle left.
    const ToolRun run = RunMapCheck({Fixture("hostile/many_tilesets.tmx")}, mapMemoryLimit);
    ASSERT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 0);
    const std::vector<long long> tiles = FieldValues(run.output, "tiles");
    ASSERT_EQ(tiles.size(), 400u);
    EXPECT_EQ(tiles[0], 65535);
    EXPECT_EQ(tiles[1], 1);
    long long total = 0;
    for (const long long count : tiles)
    {
        total += count;
    }
    EXPECT_EQ(total, 65536);
    EXPECT_EQ(CountOf(run.errors, "Map tileset 2 on: tiles left out"), 1u) << run.errors;
    EXPECT_EQ(CountOf(run.errors, "Map tileset"), 1u) << run.errors;
}

TEST(HostileMaps, AMapAsLargeAsTheBudgetLoadsWhole)
{
    const ToolRun run = RunMapCheck({Fixture("hostile/fits_budget.tmx")}, mapMemoryLimit);
    ASSERT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(FieldValues(run.output, "cells"), std::vector<long long>{4096 * 4096});
    EXPECT_EQ(FieldValues(run.output, "gidSum"), std::vector<long long>{4096 * 4096});
    EXPECT_EQ(run.errors.find("Map layer"), std::string::npos) << run.errors;
}

TEST(HostileMaps, RunningOutOfMemoryFailsTheLoadWithAMessage)
{
    if (!capsApply)
    {
        GTEST_SKIP() << "the tool cannot run under an address-space cap";
    }
    // 64 MiB of address space runs a small map but cannot hold the 64 MiB of cells of a map
    // the budget allows.
    const size_t tightLimit = size_t(64) << 20;
    const ToolRun small = RunMapCheck({Fixture("report/map.tmx")}, tightLimit);
    ASSERT_TRUE(small.exited) << small.errors;
    ASSERT_EQ(small.status, 0) << small.errors;

    const ToolRun run = RunMapCheck({Fixture("hostile/fits_budget.tmx")}, tightLimit);
    ASSERT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 1);
    // The fixture has no picture beside it, and its warnings say so even when the load fails.
    EXPECT_EQ(run.output,
              "{\"loaded\": false,\n \"tilesets\": [],\n \"layers\": [],\n \"warnings\": [\n  "
              "\"tileset \\\"tiles\\\" (first gid 1): its picture tiles.png could not be read\"]}\n");
    EXPECT_NE(run.errors.find("fits_budget.tmx not loaded: out of memory"), std::string::npos) << run.errors;
}

// Layer data whose stated size is a lie, or that states none and inflates to nothing, once made
// the reader zero 64 MiB a layer: 24 s for the gzip map in the map check, and again in the game
// before it refused the circuit. Both programs now read each map, under 1 MB, well inside the
// deadline and the address space given; the figures are printed.
TEST(HostileMaps, LyingSizesCostTheDataTheyReallyHold)
{
    struct Case
    {
        const char *fixture;
        size_t layers;
    };
    const std::vector<Case> cases = {
        // 100 layers of 4096 x 4096, each a 20-byte gzip stream whose trailer claims 4 GiB.
        {"hostile/gzip_lies.tmx", 100},
        // 100 layers, each a Zstandard frame of 128 KiB claiming 4 GiB.
        {"hostile/zstd_lies.tmx", 100},
        // 11 layers, each a zlib stream of 64 KiB that inflates to nothing.
        {"hostile/zlib_empty_blocks.tmx", 11},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.fixture);
        const std::string map = Fixture(c.fixture);
        ASSERT_LT(fs::file_size(map), 1000000u);
        const ToolRun check = RunMapCheck({map}, smallMapMemoryLimit, std::chrono::seconds(10));
        ASSERT_FALSE(check.timedOut);
        ASSERT_TRUE(check.exited) << check.errors;
        EXPECT_EQ(check.status, 0);
        // Nothing decodes to a cell, and nothing passes the budget.
        EXPECT_EQ(FieldValues(check.output, "cells"), std::vector<long long>(c.layers, 0));
        EXPECT_EQ(check.errors.find("Map layer"), std::string::npos) << check.errors;

        const ToolRun game =
            RunBuiltProgram("zorvants", {"--circuit", map}, smallMapMemoryLimit, std::chrono::seconds(10));
        ASSERT_FALSE(game.timedOut);
        ASSERT_TRUE(game.exited) << game.errors;
        // The map loads; the circuit is refused for what it lacks, not for its layers.
        EXPECT_EQ(game.status, 2);
        EXPECT_EQ(game.errors,
                  "zorvants: circuit " + map +
                      " refused: no object group named \"checkpoints\" among the map's layers\n");
        std::printf("%-30s map check %.3f s, %ld KiB; game's --circuit %.3f s, %ld KiB\n", c.fixture,
                    check.seconds, check.peakKiB, game.seconds, game.peakKiB);
    }
}

// Two pictures of 8192 x 4096 fill what a map's pictures may hold; the third tileset's picture
// is left out, and the map check says so.
TEST(HostileMaps, PicturesPastThePixelBudgetAreWarnedAbout)
{
    ScratchFolder scratch("zorvants-pictures");
    ASSERT_FALSE(scratch.path.empty());
    const fs::path map = scratch.path / "pictures.tmx";
    fs::copy_file(Fixture("hostile/pictures_past_budget.tmx"), map);
    for (const char *name : {"wide_a.png", "wide_b.png", "wide_c.png"})
    {
        ASSERT_TRUE(WriteOneColourPng(scratch.path / name, 8192, 4096, false));
    }
    const ToolRun run = RunMapCheck({"--strict", map.string()});
    ASSERT_TRUE(run.exited) << run.errors;
    EXPECT_EQ(run.status, 3);
    const std::string folder = scratch.path.string();
    EXPECT_NE(
        run.output.find("\"map: its pictures hold more than the 8192 x 8192 pixels the game loads for one "
                        "map; it leaves out " +
                        folder + "/wide_c.png, and the tiles cut from them draw nothing\""),
        std::string::npos)
        << run.output;
    EXPECT_EQ(CountOf(run.errors, "no picture"), 1u) << run.errors;
    EXPECT_NE(
        run.errors.find("Map tileset 5 \"set 3\": no picture, " + folder +
                        "/wide_c.png would take the map's pictures past the 8192 x 8192 pixels they may hold "
                        "together"),
        std::string::npos)
        << run.errors;
    // The pictures the game keeps keep their sizes in the report; the one left out has none.
    EXPECT_EQ(FieldValues(run.output, "textureWidth"), (std::vector<long long>{8192, 8192, 0})) << run.output;
}

// Whatever its files hold, a map costs the map check and the game a bounded time and memory:
// a file that would take more than a load's files may is refused with a line that says so. Each
// once cost far more: the hundred references read the 34 MB tileset a hundred times (3.4 s, and
// 10,000 references minutes); the 64 MiB of empty elements took the map check to 2.2 GB. The
// figures are printed.
TEST(HostileMaps, FilesOfAnySizeCostABoundedLoad)
{
    ScratchFolder scratch("zorvants-hostile");
    const fs::path &folder = scratch.path;
    ASSERT_TRUE(WritePaddedTileset(folder / "big.tsx", size_t(34) << 20));
    ASSERT_TRUE(WriteElementFlood(folder / "flood.tsx", "tileset", size_t(64) << 20));
    const std::string tooLarge =
        " is too large to read: a map's files may take 96 MiB together, text and parsing";
    struct Case
    {
        const char *name;
        std::function<bool(const fs::path &)> write;
        std::string failure; // empty: the map loads
        size_t tilesets;     // when it loads
        // The game names the map reader when the map's own file was read but its load failed.
        bool readerNamed;
    };
    const std::vector<Case> cases = {
        {"100 references to a 34 MB tileset",
         [](const fs::path &map) { return WriteManyReferences(map, "big.tsx", 100); }, "", 100, false},
        {"10,000 references to a 34 MB tileset",
         [](const fs::path &map) { return WriteManyReferences(map, "big.tsx", 10000); }, "", 10000, false},
        {"a map of 64 MiB of empty elements",
         [](const fs::path &map) { return WriteElementFlood(map, "map", size_t(64) << 20, "big.tsx"); },
         "the file" + tooLarge, 0, false},
        {"a tileset file of 64 MiB of empty elements",
         [](const fs::path &map) { return WriteManyReferences(map, "flood.tsx", 1); },
         "its tileset file " + (folder / "flood.tsx").string() + tooLarge, 0, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path map = folder / "map.tmx";
        ASSERT_TRUE(c.write(map));
        const ToolRun check = RunMapCheck({map.string()}, mapMemoryLimit, std::chrono::seconds(60));
        ASSERT_FALSE(check.timedOut);
        ASSERT_TRUE(check.exited) << check.errors;
        EXPECT_EQ(check.status, c.failure.empty() ? 0 : 1) << check.errors;
        EXPECT_EQ(FieldValues(check.output, "firstGid").size(), c.tilesets);
        const std::string notLoaded = "Map " + map.string() + " not loaded: " + c.failure + "\n";
        EXPECT_EQ(check.errors.find(notLoaded) != std::string::npos, !c.failure.empty()) << check.errors;

        const ToolRun game = RunBuiltProgram("zorvants", {"--circuit", map.string()}, mapMemoryLimit,
                                             std::chrono::seconds(60));
        ASSERT_FALSE(game.timedOut);
        ASSERT_TRUE(game.exited) << game.errors;
        EXPECT_EQ(game.status, 2);
        const std::string reason = c.failure.empty()
                                       ? "no object group named \"checkpoints\" among the map's layers"
                                   : c.readerNamed ? "the game's map reader does not load it: " + c.failure
                                                   : c.failure;
        EXPECT_EQ(game.errors, "zorvants: circuit " + map.string() + " refused: " + reason + "\n");
        std::printf("%-44s map check %.3f s, %ld KiB; game's --circuit %.3f s, %ld KiB\n", c.name,
                    check.seconds, check.peakKiB, game.seconds, game.peakKiB);
    }
}
