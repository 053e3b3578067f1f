#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/game_stores.h"
#include "tiled/map_files.h"
#include "tiled/map_model.h"
#include "tiled/tmx_reader.h"

using RayTiled::tiledMap;

namespace
{

// The encodings Tiled saves layer data in.
const std::vector<std::string> forms = {"csv", "base64", "zlib", "gzip", "zstd"};

// A data element holding the values in the form.
std::string Data(const std::string &form, const std::vector<uint32_t> &values)
{
    if (form == "csv")
    {
        std::string text;
        for (const uint32_t value : values)
        {
            text += std::to_string(value) + ",";
        }
        if (!text.empty())
        {
            text.pop_back();
        }
        return "<data encoding=\"csv\">\n" + text + "\n</data>";
    }
    std::string raw(values.size() * 4, '\0');
    for (size_t i = 0; i < values.size(); i++)
    {
        for (int b = 0; b < 4; b++)
        {
            raw[i * 4 + size_t(b)] = char((values[i] >> (8 * b)) & 0xFF);
        }
    }
    const std::string compression = form == "base64" ? "" : form;
    const std::string attribute = compression.empty() ? "" : " compression=\"" + compression + "\"";
    return "<data encoding=\"base64\"" + attribute + ">\n" + Base64(Compress(raw, compression)) + "\n</data>";
}

std::string Layer(int id, const std::string &data)
{
    return "<layer id=\"" + std::to_string(id) + "\" name=\"l" + std::to_string(id) + "\">" + data +
           "</layer>\n";
}

std::string Map(int width, int height, const std::string &layers)
{
    return "<map orientation=\"orthogonal\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) +
           "\" tilewidth=\"16\" tileheight=\"16\"><tileset firstgid=\"1\" "
           "tilewidth=\"16\" tileheight=\"16\"><image source=\"t.png\" width=\"64\" "
           "height=\"16\"/></tileset>\n" +
           layers + "</map>";
}

const RayTiled::TileLayer &TileLayerAt(size_t index)
{
    return static_cast<const RayTiled::TileLayer &>(*tiledMap.layers.at(index));
}

// Values 1, 2, 3, ... with a flip bit on every fifth.
std::vector<uint32_t> Values(size_t count)
{
    std::vector<uint32_t> values(count);
    for (size_t i = 0; i < count; i++)
    {
        values[i] = uint32_t(i % 4 + 1) | (i % 5 == 0 ? 0x40000000u : 0u);
    }
    return values;
}

bool HoldsValues(const RayTiled::TileLayer &layer, size_t count)
{
    if (layer.cells.size() != count)
    {
        return false;
    }
    for (size_t i = 0; i < count; i++)
    {
        const RayTiled::TileCell cell = layer.cells[i];
        if (cell.gid != i % 4 + 1 || cell.flags != (i % 5 == 0 ? RayTiled::flipVertical : 0))
        {
            return false;
        }
    }
    return true;
}

class MapBudget : public MapFilesTest
{
};

constexpr int budgetSide = 4096; // a square map of this side holds the whole budget

} // namespace

TEST_F(MapBudget, ALayerKeepsNoMoreThanTheMapsCells)
{
    struct Case
    {
        const char *name;
        size_t values;
        size_t cells;
        bool told;
    };
    const std::vector<Case> cases = {
        {"as many as the map", 6, 6, false},
        {"fewer, kept as they are", 4, 4, false},
        {"one more", 7, 6, true},
        {"far more", 5000, 6, true},
    };
    for (const std::string &form : forms)
    {
        for (const Case &c : cases)
        {
            messages.clear();
            files["/m/map.tmx"] = Map(3, 2, Layer(4, Data(form, Values(c.values))));
            ASSERT_TRUE(Load("/m/map.tmx")) << form << ", " << c.name;
            EXPECT_TRUE(HoldsValues(TileLayerAt(0), c.cells)) << form << ", " << c.name;
            const std::vector<std::string> expected = {
                "Map layer 4 \"l4\": data past its 3 x 2 cells left out"};
            EXPECT_EQ(messages, c.told ? expected : std::vector<std::string>{}) << form << ", " << c.name;
        }
    }
}

TEST_F(MapBudget, AMapWithoutCellsKeepsNoData)
{
    for (const std::string size : {"width=\"0\" height=\"5\"", "width=\"-3\" height=\"-3\"", ""})
    {
        messages.clear();
        files["/m/map.tmx"] = "<map orientation=\"orthogonal\" " + size + "><tileset firstgid=\"1\"/>" +
                              Layer(1, Data("csv", Values(3))) + "</map>";
        ASSERT_TRUE(Load("/m/map.tmx")) << size;
        EXPECT_TRUE(TileLayerAt(0).cells.empty()) << size;
        EXPECT_EQ(messages.size(), 1u) << size;
    }
}

// One test per encoding: each builds and reads a layer of the whole budget, which takes a while,
// and the encodings have no reason to wait for one another.
class MapAsLargeAsTheBudget : public MapBudget, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(MapAsLargeAsTheBudget, LoadsWhole)
{
    const std::string &form = GetParam();
    const std::vector<uint32_t> values = Values(size_t(budgetSide) * budgetSide);
    files["/m/map.tmx"] = Map(budgetSide, budgetSide, Layer(1, Data(form, values)));
    ASSERT_TRUE(Load("/m/map.tmx"));
    EXPECT_TRUE(HoldsValues(TileLayerAt(0), values.size()));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

INSTANTIATE_TEST_SUITE_P(EveryEncoding, MapAsLargeAsTheBudget, ::testing::ValuesIn(forms),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

TEST_F(MapBudget, LayersPastTheBudgetGetNoCells)
{
    const std::string full = Data("zstd", Values(size_t(budgetSide) * budgetSide));
    const std::string tellsBudget = " left empty: the map's tile data passed 64 MiB";

    // The budget is the map's: one full layer leaves nothing for the next, in any encoding.
    for (const std::string &form : forms)
    {
        messages.clear();
        files["/m/map.tmx"] = Map(budgetSide, budgetSide, Layer(1, full) + Layer(2, Data(form, {1})));
        ASSERT_TRUE(Load("/m/map.tmx")) << form;
        EXPECT_EQ(TileLayerAt(0).cells.size(), size_t(budgetSide) * budgetSide) << form;
        EXPECT_TRUE(TileLayerAt(1).cells.empty()) << form;
        EXPECT_EQ(messages, std::vector<std::string>{"Map layer 2 \"l2\"" + tellsBudget}) << form;
    }

    // A layer that would pass it alone keeps none of its cells, and the data it made the
    // reader decode counts, so the layers after it get none either.
    messages.clear();
    files["/m/map.tmx"] = Map(budgetSide, budgetSide + 1,
                              Layer(1, Data("gzip", Values(size_t(budgetSide) * budgetSide + 1))) +
                                  Layer(2, Data("csv", {1})) + Layer(3, "<data encoding=\"csv\"></data>"));
    ASSERT_TRUE(Load("/m/map.tmx"));
    EXPECT_TRUE(TileLayerAt(0).cells.empty());
    EXPECT_EQ(TileLayerAt(0).cells.capacity(), 0u);
    EXPECT_TRUE(TileLayerAt(1).cells.empty());
    EXPECT_TRUE(TileLayerAt(2).cells.empty());
    EXPECT_EQ(messages, (std::vector<std::string>{"Map layer 1 \"l1\"" + tellsBudget,
                                                  "Map layer 2 \"l2\"" + tellsBudget}));

    // Each load has the whole budget again.
    messages.clear();
    files["/m/small.tmx"] = Map(2, 1, Layer(1, Data("csv", {1, 2})));
    ASSERT_TRUE(Load("/m/small.tmx"));
    EXPECT_EQ(TileLayerAt(0).cells.size(), 2u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MapBudget, LongLayerNamesStayShortInMessages)
{
    files["/m/map.tmx"] = Map(
        1, 1, "<layer id=\"1\" name=\"" + std::string(5000, 'n') + "\">" + Data("csv", {1, 2}) + "</layer>");
    ASSERT_TRUE(Load("/m/map.tmx"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Map layer 1 \"" + std::string(32, 'n') + "...\": data past its 1 x 1 cells left out");
}

TEST_F(MapBudget, RoomMadeForDataCostsTheBudgetWhetherCellsFillItOrNot)
{
    // 8 MiB of empty stored blocks in a zlib stream inflate to nothing, yet the room made for
    // what they might give (eight times the stream, 64 MiB in all) is memory the reader took:
    // it costs the budget, and the full layer after them keeps none of its cells.
    std::string emptyBlocks = "\x78\x01";
    for (int i = 0; i < (8 << 20) / 5 - 1; i++)
    {
        emptyBlocks += std::string("\0\0\0\xff\xff", 5);
    }
    emptyBlocks += std::string("\x01\0\0\xff\xff", 5) + std::string("\0\0\0\x01", 4);
    const std::string nothing =
        "<data encoding=\"base64\" compression=\"zlib\">" + Base64(emptyBlocks) + "</data>";
    const std::string full = Data("zstd", Values(size_t(budgetSide) * budgetSide));
    files["/m/map.tmx"] = Map(budgetSide, budgetSide, Layer(1, nothing) + Layer(2, full));
    ASSERT_TRUE(Load("/m/map.tmx"));
    EXPECT_TRUE(TileLayerAt(0).cells.empty());
    EXPECT_TRUE(TileLayerAt(1).cells.empty());
    EXPECT_EQ(messages,
              std::vector<std::string>{"Map layer 2 \"l2\" left empty: the map's tile data passed 64 MiB"});
}
