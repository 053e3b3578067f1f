// The map check's --layout: the layout of the circuit the game races on a map, as text that reads
// back to the circuit's own id, which a board of times drives races again on; a circuit the game
// refuses prints none.
#include <string>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/circuit_layout.h"
#include "race/circuit_reader.h"
#include "tiled/map_check_run.h"

namespace
{
TEST(MapCheckLayout, EveryShippedCircuitsLayoutReadsBackToItsId)
{
    const struct
    {
        const char *map;
        // The ids the circuits' records have always been kept under.
        const char *id;
        bool surfaces;
    } cases[] = {
        {"assets/map1.tmx", "f1456aa1b65f892c", false},
        {"assets/circuits/figure8.tmx", "7d97ae75641ac7c6", false},
        {"assets/circuits/sandtrap.tmx", "40dc0a796314eec1", true},
        {"assets/kit/circuit-template.tmx", "fbfd13fe81e2d70e", true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.map);
        const std::string path = std::string(ZORVANTS_SOURCE_DIR) + "/" + c.map;
        const ToolRun run = RunMapCheck({"--layout", path});
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 0) << run.errors;
        CircuitLayout layout;
        std::string reason;
        ASSERT_TRUE(ReadCircuitLayout(run.output, layout, reason)) << reason << "\n" << run.output;
        EXPECT_EQ(layout.surfaces.Any(), c.surfaces);
        Circuit circuit;
        ASSERT_TRUE(ReadCircuitFile(path, "", circuit, reason)) << reason;
        EXPECT_EQ(circuit.id, c.id);
        EXPECT_EQ(CircuitLayoutId(layout), circuit.id);
        // Written again, the layout read is the text the map check printed.
        EXPECT_EQ(CircuitLayoutText(layout), run.output);

        // A checkpoint moved a hundredth, or a cell painted otherwise, is another circuit.
        CircuitLayout moved = layout;
        moved.checkpoints.back().x += 0.01f;
        EXPECT_NE(CircuitLayoutId(moved), circuit.id);
        if (c.surfaces)
        {
            CircuitLayout repainted = layout;
            RayTiled::Surface &cell = repainted.surfaces.cells[repainted.surfaces.cells.size() / 2];
            cell = cell == RayTiled::Surface::Wall ? RayTiled::Surface::Road : RayTiled::Surface::Wall;
            EXPECT_NE(CircuitLayoutId(repainted), circuit.id);
        }
    }
}

TEST(MapCheckLayout, ARefusedCircuitPrintsNoLayoutAndSaysWhy)
{
    const std::string map = Fixture("report/map.tmx");
    const ToolRun run = RunMapCheck({"--layout", map});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "zorvants-mapcheck: the circuit of " + map +
                              " is refused: no object group named \"checkpoints\" among the map's layers\n");

    const ToolRun missing = RunMapCheck({"--layout", "/nonexistent/map.tmx"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "");
}
} // namespace
