// The circuit's layout as text: written in the fewest digits that read back as the same floats,
// its surfaces in runs along rows, read back to the same layout and the same id, and refused with
// the line at fault when it is no layout, within its caps on size and cells.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/circuit_id.h"
#include "race/circuit_layout.h"
#include "race/circuit_reader.h"

namespace
{
using RayTiled::Surface;

// Three columns of grass, road and a wall, the last row cut short where the inside begins.
CircuitLayout PaintedLayout()
{
    // Each value here has a counterpart in the exact text that the first test expects, and the
    // refusal cases edit that text by searching for pieces of it. Changing a number or a surface
    // here means changing those strings too.
    CircuitLayout layout;
    layout.start = {114.6f, 198.4f};
    layout.startHeading = 180.0f;
    // Neither 0.1 nor -1e-7 has an exact binary float, so this checkpoint shows whether the
    // written digits are enough to get the same bits back. The second number also brings in a sign
    // and an exponent.
    layout.checkpoints = {{-292.0f, 187.0f}, {0.1f, -1e-7f}};
    layout.finish = {88.0f, 201.0f};
    layout.ordered = true;
    layout.surfaces.columns = 3;
    layout.surfaces.rows = 4;
    layout.surfaces.tileWidth = 16.0f;
    layout.surfaces.tileHeight = 12.5f;
    layout.surfaces.inside = Surface::Grass;
    layout.surfaces.outside = Surface::Wall;
    // Cells go row by row, three to a row: grass, road, road, then three walls, then sand and ice.
    // Four rows of three would be 12 cells, but only 8 are listed. The third row's last cell and
    // the whole fourth row are left to the inside surface, grass.
    layout.surfaces.cells = {Surface::Grass, Surface::Road, Surface::Road, Surface::Wall,
                             Surface::Wall,  Surface::Wall, Surface::Sand, Surface::Ice};
    return layout;
}

// Stricter than ==, which takes 0.0 and -0.0 for equal although their bits differ. A layout read
// back has to match to the last bit.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// Compares field by field, so that a failure names the part that differs.
void ExpectSameLayout(const CircuitLayout &read, const CircuitLayout &written)
{
    EXPECT_TRUE(SameBits(read.start.x, written.start.x) && SameBits(read.start.y, written.start.y));
    EXPECT_TRUE(SameBits(read.startHeading, written.startHeading));
    // The loop below indexes both lists by the first one's size, so unequal sizes have to stop
    // here. The ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(read.checkpoints.size(), written.checkpoints.size());
    for (size_t i = 0; i < read.checkpoints.size(); i++)
    {
        EXPECT_TRUE(SameBits(read.checkpoints[i].x, written.checkpoints[i].x)) << i;
        EXPECT_TRUE(SameBits(read.checkpoints[i].y, written.checkpoints[i].y)) << i;
    }
    EXPECT_TRUE(SameBits(read.finish.x, written.finish.x) && SameBits(read.finish.y, written.finish.y));
    EXPECT_EQ(read.ordered, written.ordered);
    EXPECT_EQ(read.surfaces.columns, written.surfaces.columns);
    EXPECT_EQ(read.surfaces.rows, written.surfaces.rows);
    EXPECT_EQ(read.surfaces.tileWidth, written.surfaces.tileWidth);
    EXPECT_EQ(read.surfaces.tileHeight, written.surfaces.tileHeight);
    EXPECT_EQ(read.surfaces.inside, written.surfaces.inside);
    EXPECT_EQ(read.surfaces.outside, written.surfaces.outside);
    // Compares the length of the lists as well as their cells, so a reader that filled the layout
    // up to all 12 cells would fail here, even though the added grass means the same map.
    EXPECT_EQ(read.surfaces.cells, written.surfaces.cells);
}

// Goes the whole way round twice, from layout to text to layout to id: first with surfaces, where
// the full text is pinned, then without them, where the text stops at the finish.
TEST(CircuitLayout, TextIsOneItemALineAndReadsBackTheSameLayoutAndId)
{
    const CircuitLayout layout = PaintedLayout();
    const std::string text = CircuitLayoutText(layout);
    // The map has four rows but the text only three row lines, since the fourth is all inside. A
    // run is a count and a surface's letter: 1g2r is one grass cell and two road cells, and 1s1i
    // stops one cell short of the row's three.
    EXPECT_EQ(text, "zorvants layout 1\n"
                    "start 114.6 198.4 180\n"
                    "ordered 1\n"
                    "checkpoint -292 187\n"
                    "checkpoint 0.1 -1e-07\n"
                    "finish 88 201\n"
                    "surfaces 3 4 16 12.5 grass wall\n"
                    "row 1g2r\n"
                    "row 3w\n"
                    "row 1s1i\n"
                    "end\n");
    CircuitLayout read;
    std::string reason;
    ASSERT_TRUE(ReadCircuitLayout(text, read, reason)) << reason;
    ExpectSameLayout(read, layout);
    EXPECT_EQ(CircuitLayoutId(read), CircuitLayoutId(layout));

    // A map without surfaces has none in its layout, and its id is its points' alone, as the game's.
    CircuitLayout plain = layout;
    plain.surfaces = {};
    const std::string plainText = CircuitLayoutText(plain);
    // Taking everything from the finish on shows that nothing follows it: no surfaces line, no
    // rows and no end line.
    EXPECT_EQ(plainText.substr(plainText.find("finish")), "finish 88 201\n");
    // The same object still holds the surfaces of the first reading, so the check after this also
    // shows that a successful read replaces them instead of leaving old ones behind.
    ASSERT_TRUE(ReadCircuitLayout(plainText, read, reason)) << reason;
    EXPECT_FALSE(read.surfaces.Any());
    // Filled by hand from the same points, so the ids that the two functions give can be held
    // against each other.
    Circuit circuit;
    circuit.checkpoints = {{"cp1", plain.checkpoints[0]}, {"cp2", plain.checkpoints[1]}};
    circuit.start = plain.start;
    circuit.startHeading = plain.startHeading;
    circuit.finish = plain.finish;
    circuit.ordered = true;
    EXPECT_EQ(CircuitLayoutId(read), CircuitId(circuit));
}

// What is raced is what the id covers: each change of it is another circuit, and what is not raced
// (the checkpoints' names) changes nothing.
TEST(CircuitLayout, EveryChangeOfWhatIsRacedChangesTheId)
{
    const CircuitLayout layout = PaintedLayout();
    const std::string id = CircuitLayoutId(layout);
    const struct
    {
        const char *name;
        // A plain function pointer is enough because the lambdas capture nothing; each one edits
        // the layout it is handed.
        void (*change)(CircuitLayout &);
    } changes[] = {
        {"a checkpoint moved", [](CircuitLayout &l) { l.checkpoints[1].x = 0.2f; }},
        {"a checkpoint more",
         [](CircuitLayout &l) {
             l.checkpoints.push_back({5.0f, 5.0f});
         }},
        {"the finish moved", [](CircuitLayout &l) { l.finish.y = 200.0f; }},
        {"the start moved", [](CircuitLayout &l) { l.start.x = 114.5f; }},
        {"the start turned", [](CircuitLayout &l) { l.startHeading = 90.0f; }},
        {"in any order", [](CircuitLayout &l) { l.ordered = false; }},
        {"a cell repainted", [](CircuitLayout &l) { l.surfaces.cells[4] = Surface::Road; }},
        {"another outside", [](CircuitLayout &l) { l.surfaces.outside = Surface::Grass; }},
        {"wider tiles", [](CircuitLayout &l) { l.surfaces.tileWidth = 17.0f; }},
    };
    for (const auto &c : changes)
    {
        // A fresh copy for each case, so that every id differs from the original by one change
        // alone and two changes cannot hide each other.
        CircuitLayout changed = layout;
        c.change(changed);
        EXPECT_NE(CircuitLayoutId(changed), id) << c.name;
    }
}

// Cells past the last that differ from the inside are the inside anyway: a row of them more reads
// as the same surfaces, and the same id.
TEST(CircuitLayout, TrailingInsideCellsAreTheInside)
{
    const CircuitLayout layout = PaintedLayout();
    std::string text = CircuitLayoutText(layout);
    // The 9 characters replaced are the whole last row line with its line feed. The new text
    // spells out all 12 cells, four of them trailing grass, and the reader has to drop those four
    // to get back to the 8 cells of the layout.
    text.replace(text.find("row 1s1i\n"), 9, "row 1s1i1g\nrow 3g\n");
    CircuitLayout read;
    std::string reason;
    ASSERT_TRUE(ReadCircuitLayout(text, read, reason)) << reason;
    EXPECT_EQ(read.surfaces.cells, layout.surfaces.cells);
    EXPECT_EQ(CircuitLayoutId(read), CircuitLayoutId(layout));
}

// Changes the first match only, in its own copy of the text. A piece that is not found fails the
// test, as the case would otherwise run on the unchanged, valid text. It is an EXPECT because an
// ASSERT cannot be used in a function that returns a value.
std::string Replaced(std::string text, const std::string &from, const std::string &to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(CircuitLayout, WhatIsNoLayoutIsRefusedWithItsLine)
{
    // The expected line numbers count from 1 in this text: 1 the heading, 2 the start, 3 the
    // order, 4 and 5 the checkpoints, 6 the finish, 7 the surfaces, 8 to 10 the rows, 11 the end.
    const std::string good = CircuitLayoutText(PaintedLayout());
    std::string seventeen = "zorvants layout 1\nstart 0 0 0\nordered 0\n";
    for (int i = 0; i < 17; i++)
    {
        seventeen += "checkpoint 1 1\n";
    }
    seventeen += "finish 0 0\n";
    const struct
    {
        const char *name;
        std::string text;
        const char *reason;
    } cases[] = {
        {"empty", "", "not a circuit layout"},
        {"a ghost", "zorvants ghost 2\n", "not a circuit layout"},
        {"a later version", Replaced(good, "layout 1", "layout 2"), "not a circuit layout"},
        {"no line feed at the end", good.substr(0, good.size() - 1), "truncated after line 10"},
        {"cut after the start", good.substr(0, good.find("ordered")), "truncated after line 2"},
        {"cut in the checkpoints", good.substr(0, good.find("finish")), "truncated after line 5"},
        {"a start of two numbers", Replaced(good, "start 114.6 198.4 180", "start 114.6 198.4"),
         "damaged at line 2 (no start)"},
        {"a start of four numbers", Replaced(good, " 180\n", " 180 1\n"), "damaged at line 2 (no start)"},
        {"a decimal comma", Replaced(good, "114.6", "114,6"), "damaged at line 2 (no start)"},
        {"not a number", Replaced(good, "114.6", "nan"), "damaged at line 2 (no start)"},
        {"infinity", Replaced(good, "114.6", "inf"), "damaged at line 2 (no start)"},
        {"a float too large", Replaced(good, "114.6", "1e39"), "damaged at line 2 (no start)"},
        {"two spaces", Replaced(good, "114.6 198.4", "114.6  198.4"), "damaged at line 2 (no start)"},
        {"ordered yes", Replaced(good, "ordered 1", "ordered true"),
         "damaged at line 3 (not ordered 0 or 1)"},
        {"no checkpoint", Replaced(good, "checkpoint -292 187\ncheckpoint 0.1 -1e-07\n", ""),
         "damaged at line 4 (no checkpoint)"},
        {"seventeen checkpoints", seventeen, "damaged at line 20 (more than 16 checkpoints)"},
        {"a checkpoint of one number", Replaced(good, "checkpoint -292 187", "checkpoint -292"),
         "damaged at line 4 (not a checkpoint)"},
        {"no finish", Replaced(good, "finish 88 201", "end 88 201"), "damaged at line 6 (no finish)"},
        {"a row of a map of no columns", Replaced(good, "surfaces 3 4", "surfaces 0 4"),
         "damaged at line 8 (not runs of surfaces within the row, or more than 16777216 cells in all)"},
        {"columns that are no number", Replaced(good, "surfaces 3 4", "surfaces x 4"),
         "damaged at line 7 (not the surfaces' size, tiles and surfaces)"},
        {"tiles of no width", Replaced(good, " 16 12.5 ", " 0 12.5 "),
         "damaged at line 7 (not the surfaces' size, tiles and surfaces)"},
        {"a surface the game does not know", Replaced(good, "grass wall", "grass lava"),
         "damaged at line 7 (not the surfaces' size, tiles and surfaces)"},
        {"a row wider than the map", Replaced(good, "row 3w", "row 4w"),
         "damaged at line 9 (not runs of surfaces within the row, or more than 16777216 cells in all)"},
        {"a run of no cells", Replaced(good, "row 3w", "row 0r3w"),
         "damaged at line 9 (not runs of surfaces within the row, or more than 16777216 cells in all)"},
        {"a letter of no surface", Replaced(good, "row 3w", "row 3l"),
         "damaged at line 9 (not runs of surfaces within the row, or more than 16777216 cells in all)"},
        {"a count without its letter", Replaced(good, "row 3w", "row 3"),
         "damaged at line 9 (not runs of surfaces within the row, or more than 16777216 cells in all)"},
        {"an empty row", Replaced(good, "row 3w", "row "),
         "damaged at line 9 (not runs of surfaces within the row, or more than 16777216 cells in all)"},
        {"a short row before the last", Replaced(good, "row 3w\nrow 1s1i", "row 2w\nrow 1s1i"),
         "damaged at line 10 (a row past the last)"},
        {"more rows than the map", Replaced(good, "row 1s1i\n", "row 3s\nrow 3s\nrow 3s\n"),
         "damaged at line 12 (a row past the last)"},
        {"no end", Replaced(good, "end\n", ""), "truncated after line 10"},
        {"something after the end", good + "end\n", "damaged after line 11"},
        {"a line after the finish", Replaced(good, "surfaces", "surface"),
         "damaged at line 7 (not the surfaces' size, tiles and surfaces)"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        CircuitLayout read;
        read.ordered = true;
        std::string reason;
        EXPECT_FALSE(ReadCircuitLayout(c.text, read, reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(read.checkpoints.empty()) << "the layout given is left as it was";
    }
}

// A run is counted against the cap on cells before its cells are made, and a text past the cap on
// its size is refused before a line of it is read.
TEST(CircuitLayout, RefusedPastItsCapsOnCellsAndSize)
{
    const std::string head = "zorvants layout 1\nstart 0 0 0\nordered 0\ncheckpoint 1 1\nfinish 0 0\n";
    // Just over half the cap, so one row fits and two do not: with a cap of 16777216 this is
    // 8388609, and two rows make 16777218. The walls differ from the road inside, so they cannot
    // be dropped as trailing cells.
    const size_t wide = maxCircuitLayoutCells / 2 + 1;
    const std::string rows = "surfaces " + std::to_string(wide) + " 4 1 1 road road\nrow " +
                             std::to_string(wide) + "w\nrow " + std::to_string(wide) + "w\nend\n";
    CircuitLayout read;
    std::string reason;
    EXPECT_FALSE(ReadCircuitLayout(head + rows, read, reason));
    EXPECT_EQ(reason,
              "damaged at line 8 (not runs of surfaces within the row, or more than 16777216 cells in all)");
    // One row at the cap is a layout.
    const std::string atCap = "surfaces " + std::to_string(maxCircuitLayoutCells) + " 1 1 1 road road\nrow " +
                              std::to_string(maxCircuitLayoutCells) + "w\nend\n";
    ASSERT_TRUE(ReadCircuitLayout(head + atCap, read, reason)) << reason;
    EXPECT_EQ(read.surfaces.cells.size(), maxCircuitLayoutCells);

    std::string large = head;
    // Padded to one byte over the cap. The reason names the size and no line, although the blank
    // lines after the finish would be no surfaces line either.
    large.resize(maxCircuitLayoutBytes + 1, '\n');
    EXPECT_FALSE(ReadCircuitLayout(large, read, reason));
    EXPECT_EQ(reason, "larger than " + std::to_string(maxCircuitLayoutBytes) + " bytes");
}
} // namespace
