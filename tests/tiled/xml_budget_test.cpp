// What reading a map's XML files may take, together: their text and what the parser makes of it.
// Files served from memory, so the hostile ones cost the test no disk.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tiled/map_files.h"
#include "tiled/map_model.h"
#include "tiled/tmx_reader.h"

using RayTiled::tiledMap;

namespace
{

const std::string tooLarge = "is too large to read: a map's files may take 96 MiB together, text and parsing";

std::string Map(const std::string &children)
{
    return "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\">\n" +
           children + "</map>\n";
}

std::string TilesetReference(int firstGid, const std::string &source)
{
    return "<tileset firstgid=\"" + std::to_string(firstGid) + "\" source=\"" + source + "\"/>\n";
}

// A separate tileset of one tile, padded to about `bytes` with a comment, which the parser skips
// without making a node of it: the text alone is what it costs.
std::string PaddedTileset(size_t bytes)
{
    return "<tileset name=\"pad\" tilewidth=\"16\" tileheight=\"16\"><image source=\"t.png\" width=\"16\" "
           "height=\"16\"/><!-- " +
           std::string(bytes, 'x') + " --></tileset>";
}

// count empty elements: 4 bytes of text each, 64 bytes of nodes once parsed.
std::string ElementFlood(size_t count)
{
    std::string flood;
    flood.reserve(count * 4);
    for (size_t i = 0; i < count; i++)
    {
        flood += "<a/>";
    }
    return flood;
}

class XmlBudget : public MapFilesTest
{
protected:
    // Every path the reader read, in order.
    std::vector<std::string> reads;
    SeamGuard countedReads = RayTiled::SetFileTextReader(
        [this](const std::string &path, std::string &text)
        {
            reads.push_back(path);
            const auto found = files.find(path);
            if (found == files.end())
            {
                return false;
            }
            text = found->second;
            return true;
        });
};

} // namespace

TEST_F(XmlBudget, EachTilesetFileIsReadOnceWhateverItsSize)
{
    // Once read, a tileset file of any size is never read again in the same load: a file of
    // 34 MiB named by a hundred tilesets was once read and parsed a hundred times.
    for (const size_t padding : {size_t(100), size_t(34) << 20})
    {
        SCOPED_TRACE(padding);
        reads.clear();
        std::string tilesets;
        for (int i = 0; i < 100; i++)
        {
            tilesets += TilesetReference(1 + i, i % 2 == 0 ? "big.tsx" : "./big.tsx");
        }
        files["/maps/track.tmx"] = Map(tilesets);
        files["/maps/big.tsx"] = PaddedTileset(padding);
        files["/maps/./big.tsx"] = files["/maps/big.tsx"];
        ASSERT_TRUE(Load("/maps/track.tmx"));
        EXPECT_EQ(reads, (std::vector<std::string>{"/maps/track.tmx", "/maps/big.tsx", "/maps/./big.tsx"}));
        ASSERT_EQ(tiledMap.tilesets.size(), 100u);
        for (const auto &[firstGid, tileset] : tiledMap.tilesets)
        {
            EXPECT_EQ(tileset.tiles.size(), 1u) << firstGid;
        }
    }
}

TEST_F(XmlBudget, FilesPastTheBudgetAreRefusedNamingTheFile)
{
    std::string manyFiles;
    for (int i = 0; i < 2000; i++)
    {
        const std::string name = "t" + std::to_string(i) + ".tsx";
        manyFiles += TilesetReference(1 + i, name);
        files["/maps/" + name] = PaddedTileset(10);
    }
    files["/maps/fifty.tsx"] = PaddedTileset(size_t(50) << 20);
    files["/maps/fifty-too.tsx"] = PaddedTileset(size_t(50) << 20);
    files["/maps/flood.tsx"] = "<tileset>" + ElementFlood(size_t(2) << 20) + "</tileset>";
    files["/maps/small.tsx"] = PaddedTileset(10);
    struct Case
    {
        const char *name;
        std::string map;
        std::string failure; // empty: it loads
    };
    const std::vector<Case> cases = {
        // Two million elements are 8 MiB of text, and would be 128 MiB of nodes.
        {"a map of empty elements", Map(TilesetReference(1, "small.tsx") + ElementFlood(size_t(2) << 20)),
         "the file " + tooLarge},
        {"a map larger than the budget",
         Map(TilesetReference(1, "small.tsx") + std::string(size_t(97) << 20, ' ')), "the file " + tooLarge},
        {"a tileset file of empty elements", Map(TilesetReference(1, "flood.tsx")),
         "its tileset file /maps/flood.tsx " + tooLarge},
        // Each of them fits, the two together do not.
        {"two large tileset files",
         Map(TilesetReference(1, "fifty.tsx") + TilesetReference(2, "fifty-too.tsx")),
         "its tileset file /maps/fifty-too.tsx " + tooLarge},
        // And the next load has the whole budget again.
        {"one large tileset file", Map(TilesetReference(1, "fifty.tsx")), ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        messages.clear();
        files["/maps/map.tmx"] = c.map;
        Camera2D camera = {};
        const RayTiled::MapLoad load = RayTiled::LoadMapFile(&camera, "/maps/map.tmx");
        EXPECT_EQ(load.failure, c.failure);
        EXPECT_EQ(load.loaded, c.failure.empty());
        EXPECT_EQ(messages, c.failure.empty()
                                ? std::vector<std::string>{}
                                : std::vector<std::string>{"Map /maps/map.tmx not loaded: " + c.failure});
    }

    // However small, each file costs the load what opening and parsing one takes: of two thousand
    // files, the load reads about 1500 (96 MiB at 64 KiB each, less the map's own share) and
    // refuses the next unread.
    reads.clear();
    files["/maps/map.tmx"] = Map(manyFiles);
    ASSERT_FALSE(Load("/maps/map.tmx"));
    ASSERT_GT(reads.size(), 1400u);
    EXPECT_LE(reads.size(), 1 + (size_t(96) << 20) / (size_t(64) << 10));
    EXPECT_EQ(messages.back(), "Map /maps/map.tmx not loaded: its tileset file /maps/t" +
                                   std::to_string(reads.size() - 1) + ".tsx " + tooLarge);
}

TEST_F(XmlBudget, TheLargestMapTheCellsAllowIsReadInCsv)
{
    // A 4096 x 4096 layer fills the cells a map may keep; in CSV, one digit a cell, its text is
    // 32 MiB, and the map loads whole.
    const int side = 4096;
    std::string csv;
    csv.reserve(size_t(side) * side * 2 + side);
    for (int row = 0; row < side; row++)
    {
        for (int column = 0; column < side; column++)
        {
            csv += column + 1 < side ? "1," : "1";
        }
        csv += row + 1 < side ? ",\n" : "\n";
    }
    files["/maps/map.tmx"] =
        "<map orientation=\"orthogonal\" width=\"4096\" height=\"4096\" tilewidth=\"16\" tileheight=\"16\">" +
        TilesetReference(1, "small.tsx") + "<layer id=\"1\" name=\"ground\"><data encoding=\"csv\">" + csv +
        "</data></layer></map>";
    csv = {};
    files["/maps/small.tsx"] = PaddedTileset(10);
    ASSERT_TRUE(Load("/maps/map.tmx")) << (messages.empty() ? "" : messages.front());
    ASSERT_EQ(tiledMap.layers.size(), 1u);
    EXPECT_EQ(static_cast<const RayTiled::TileLayer &>(*tiledMap.layers[0]).cells.size(),
              size_t(side) * side);
}
