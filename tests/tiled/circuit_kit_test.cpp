// The kit an author starts a circuit from: its tileset gives every tile a surface, and its
// template, like the shipped circuit painted with its tiles, is a circuit the game races and the
// strict map check passes.
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/circuit_reader.h"
#include "raylib.h"
#include "tiled/map_check_run.h"
#include "tiled/map_model.h"
#include "tiled/map_surfaces.h"
#include "tiled/texture_size.h"
#include "tiled/tmx_reader.h"
#include "tiled/tmx_reader_testing.h"

using RayTiled::Surface;
using RayTiled::tiledMap;

namespace
{

const std::string templatePath = "assets/kit/circuit-template.tmx";

// The number after a key of the map check's output, -1 without it.
long NumberAfter(const std::string &output, const std::string &key)
{
    const size_t at = output.find("\"" + key + "\": ");
    return at == std::string::npos ? -1 : std::stol(output.substr(at + key.size() + 4));
}

// The template, and SAND TRAP, the shipped circuit painted with the kit's tiles.
struct KitMap
{
    const char *path;
    const char *title;
    size_t checkpoints;
    std::vector<const char *> surfaces; // those it has cells of
};
const KitMap kitMaps[] = {
    {"assets/kit/circuit-template.tmx", "TEMPLATE", 4, {"road", "grass", "wall"}},
    {"assets/circuits/sandtrap.tmx", "SAND TRAP", 6, {"road", "grass", "sand", "wall"}},
};

} // namespace

TEST(CircuitKit, ItsCircuitsPassTheStrictCircuitCheck)
{
    for (const KitMap &map : kitMaps)
    {
        SCOPED_TRACE(map.path);
        const ToolRun run = RunMapCheck({"--circuit", "--strict", map.path});
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        EXPECT_EQ(run.errors, "");
        EXPECT_NE(run.output.find("\"warnings\": []"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("\"name\": \"" + std::string(map.title) + "\""), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("\"ordered\": true"), std::string::npos) << run.output;
        EXPECT_GT(NumberAfter(run.output, "targetTime"), 0) << run.output;
        const size_t surfaces = run.output.find("\"surfaces\": ");
        ASSERT_NE(surfaces, std::string::npos) << run.output;
        const std::string report = run.output.substr(surfaces);
        for (const char *surface : map.surfaces)
        {
            EXPECT_GT(NumberAfter(report, surface), 0) << surface << ": " << report;
        }
    }
}

TEST(CircuitKit, EveryTileOfTheKitCarriesASurface)
{
    Camera2D camera = {{0, 0}, {0, 0}, 0.0f, 1.0f};
    {
        const SeamGuard pictureSizes = RayTiled::SetTextureLoader(RayTiled::ReadTextureSize);
        ASSERT_TRUE(RayTiled::LoadMapFrom(&camera, templatePath));
    }
    ASSERT_EQ(tiledMap.tilesets.size(), 1u);
    const RayTiled::TilesetInfo &kit = tiledMap.tilesets.begin()->second;
    Image picture = LoadImage("assets/kit/kit.png");
    ASSERT_NE(picture.data, nullptr);
    ASSERT_EQ(kit.tileSurfaces.size(), kit.tiles.size());
    int painted = 0;
    for (size_t i = 0; i < kit.tiles.size(); i++)
    {
        // A tile the picture paints is one to draw with, so it says what it is; the blank places
        // that fill the picture's last row say nothing.
        const Rectangle source = kit.tiles[i];
        bool blank = true;
        for (int y = 0; y < int(source.height) && blank; y++)
        {
            for (int x = 0; x < int(source.width) && blank; x++)
            {
                blank = GetImageColor(picture, int(source.x) + x, int(source.y) + y).a == 0;
            }
        }
        painted += blank ? 0 : 1;
        if (blank)
        {
            EXPECT_EQ(kit.tileSurfaces[i], RayTiled::tileWithoutSurface) << i;
        }
        else
        {
            EXPECT_LT(kit.tileSurfaces[i], RayTiled::tileUnknownSurface) << i;
        }
    }
    UnloadImage(picture);
    // Grass, sand, ice, wall, plain road, two straights, four outer and four inner corners, a
    // crossing, four verges and the finish line.
    EXPECT_EQ(painted, 21);
}

namespace
{

// Walls all round the edge, and a road that goes once round the field: cut at the finish line,
// the road from the finish reaches the checkpoints in their order and comes back to the start
// last, as the ordered race drives them.
void ExpectAWalledLoopOfRoadThroughTheCheckpointsInOrder(const KitMap &map)
{
    Camera2D camera = {{0, 0}, {0, 0}, 0.0f, 1.0f};
    {
        const SeamGuard pictureSizes = RayTiled::SetTextureLoader(RayTiled::ReadTextureSize);
        ASSERT_TRUE(RayTiled::LoadMapFrom(&camera, map.path));
    }
    Circuit circuit;
    std::string reason;
    ASSERT_TRUE(ReadCircuitFile(map.path, "", circuit, reason)) << reason;
    EXPECT_TRUE(circuit.ordered);
    EXPECT_EQ(circuit.title, map.title);
    ASSERT_EQ(circuit.checkpoints.size(), map.checkpoints);

    const RayTiled::MapSurfaces &surfaces = tiledMap.surfaces;
    const int columns = surfaces.columns;
    const int rows = surfaces.rows;
    ASSERT_GT(columns, 4);
    ASSERT_GT(rows, 4);
    auto surfaceOf = [&](int column, int row)
    {
        const size_t index = size_t(row) * columns + column;
        return index < surfaces.cells.size() ? surfaces.cells[index] : surfaces.inside;
    };
    for (int column = 0; column < columns; column++)
    {
        EXPECT_EQ(surfaceOf(column, 0), Surface::Wall) << column;
        EXPECT_EQ(surfaceOf(column, rows - 1), Surface::Wall) << column;
    }
    for (int row = 0; row < rows; row++)
    {
        EXPECT_EQ(surfaceOf(0, row), Surface::Wall) << row;
        EXPECT_EQ(surfaceOf(columns - 1, row), Surface::Wall) << row;
    }

    // A race point (x, y) lies over the map pixel (256 - x, 240 - y).
    struct Cell
    {
        const char *name;
        int column;
        int row;
    };
    auto cellOf = [](const char *name, Vector2 racePos) {
        return Cell{name, int((256.0f - racePos.x) / 16.0f), int((240.0f - racePos.y) / 16.0f)};
    };
    const Cell finish = cellOf("finish", circuit.finish);
    std::vector<Cell> order;
    for (const auto &checkpoint : circuit.checkpoints)
    {
        order.push_back(cellOf(checkpoint.name.c_str(), checkpoint.position));
    }
    order.push_back(cellOf("start", circuit.start));
    for (const Cell &cell : order)
    {
        EXPECT_EQ(surfaceOf(cell.column, cell.row), Surface::Road) << cell.name;
    }
    ASSERT_EQ(surfaceOf(finish.column, finish.row), Surface::Road);

    // The cut: the finish's column across the road it lies on, not the far side of the loop.
    int cutTop = finish.row;
    int cutBottom = finish.row;
    while (cutTop > 0 && surfaceOf(finish.column, cutTop - 1) == Surface::Road)
    {
        cutTop--;
    }
    while (cutBottom < rows - 1 && surfaceOf(finish.column, cutBottom + 1) == Surface::Road)
    {
        cutBottom++;
    }
    std::vector<int> distance(size_t(columns) * rows, -1);
    auto open = [&](int column, int row)
    {
        const bool cut = column == finish.column && row >= cutTop && row <= cutBottom;
        return !cut && surfaceOf(column, row) == Surface::Road;
    };
    std::deque<std::pair<int, int>> queue;
    // From just past the line, as the race sets off to the right along the top straight.
    for (int row = cutTop; row <= cutBottom; row++)
    {
        if (open(finish.column + 1, row))
        {
            distance[size_t(row) * columns + finish.column + 1] = 0;
            queue.push_back({finish.column + 1, row});
        }
    }
    ASSERT_FALSE(queue.empty());
    while (!queue.empty())
    {
        const auto [column, row] = queue.front();
        queue.pop_front();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto &step : steps)
        {
            const int c = column + step[0];
            const int r = row + step[1];
            if (c < 0 || r < 0 || c >= columns || r >= rows || !open(c, r) ||
                distance[size_t(r) * columns + c] >= 0)
            {
                continue;
            }
            distance[size_t(r) * columns + c] = distance[size_t(row) * columns + column] + 1;
            queue.push_back({c, r});
        }
    }
    int previous = 0;
    for (const Cell &cell : order)
    {
        const int reached = distance[size_t(cell.row) * columns + cell.column];
        EXPECT_GT(reached, previous) << cell.name;
        previous = reached;
    }
}

} // namespace

TEST(CircuitKit, ItsCircuitsAreWalledLoopsOfRoadThroughTheCheckpointsInOrder)
{
    for (const KitMap &map : kitMaps)
    {
        SCOPED_TRACE(map.path);
        ExpectAWalledLoopOfRoadThroughTheCheckpointsInOrder(map);
    }
}
