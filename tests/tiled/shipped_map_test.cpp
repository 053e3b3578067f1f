#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/circuit_reader.h"
#include "race/race_points.h"
#include "race/race_rules.h"
#include "raylib.h"
#include "tiled/map_files.h"
#include "tiled/map_model.h"
#include "tiled/map_renderer_testing.h"
#include "tiled/texture_size.h"
#include "tiled/tmx_objects.h"
#include "tiled/tmx_reader.h"
#include "tiled/tmx_reader_testing.h"

using RayTiled::tiledMap;

namespace
{

struct Point
{
    std::string name;
    float x;
    float y;
};

// The map pixels under the truck at the game's own race points, worked out by hand: the map is
// drawn shifted by the truck's position with the truck at (128, 120), so the race point (x, y)
// lies over the map pixel (256 - x, 240 - y). The start is (114.6, 198.4), the checkpoints
// (-292, 187), (-1442, -188), (-174, -320) and (88, 201), the last one also the finish.
const Point startPoint = {"start", 141.4f, 41.6f};
const Point finishPoint = {"finish", 168.0f, 39.0f};

// The same rule for points read from a map file.
Point MapPoint(const std::string &name, Vector2 racePos)
{
    return {name, 256.0f - racePos.x, 240.0f - racePos.y};
}

// The checkpoints the race rules lay out, over the map: the rules must still use the start, the
// checkpoints and the finish the map's circles and road were drawn for.
std::vector<Point> GameCheckpoints()
{
    const std::vector<Point> racePoints = {{"cp1", -292.0f, 187.0f},
                                           {"cp2", -1442.0f, -188.0f},
                                           {"cp3", -174.0f, -320.0f},
                                           {"cp4", 88.0f, 201.0f}};
    const std::vector<Point> mapPoints = {
        {"cp1", 548.0f, 53.0f}, {"cp2", 1698.0f, 428.0f}, {"cp3", 430.0f, 560.0f}, {"cp4", 168.0f, 39.0f}};
    EXPECT_EQ(raceStartPos.x, 114.6f);
    EXPECT_EQ(raceStartPos.y, 198.4f);
    EXPECT_EQ(finishPos.x, racePoints.back().x);
    EXPECT_EQ(finishPos.y, racePoints.back().y);
    ResetCheckpoints();
    EXPECT_EQ(checkpoints.size(), racePoints.size());
    for (size_t i = 0; i < std::min(checkpoints.size(), racePoints.size()); i++)
    {
        EXPECT_EQ(checkpoints[i].x, racePoints[i].x) << racePoints[i].name;
        EXPECT_EQ(checkpoints[i].y, racePoints[i].y) << racePoints[i].name;
    }
    return mapPoints;
}

const RayTiled::TileLayer *FindTileLayer(int id)
{
    for (const auto &layer : tiledMap.layers)
    {
        if (layer->type == RayTiled::LayerType::Tile && layer->id == id)
        {
            return static_cast<const RayTiled::TileLayer *>(layer.get());
        }
    }
    return nullptr;
}

// The shipped map, read by the game's own LoadMap, with its pictures in memory.
class ShippedMap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const SeamGuard pictureSizes = RayTiled::SetTextureLoader(RayTiled::ReadTextureSize);
        loaded = RayTiled::LoadMap(&camera);
        LoadPictures("assets");
    }

    void LoadPictures(const std::string &folder)
    {
        road = LoadImage((folder + "/map_road.png").c_str());
        marks = LoadImage((folder + "/map_markers.png").c_str());
    }
    void TearDown() override
    {
        UnloadImage(road);
        UnloadImage(marks);
    }

    // The colour a tile layer gives a map pixel, flips applied; transparent where it is empty.
    Color LayerPixel(const RayTiled::TileLayer &layer, int x, int y)
    {
        const int columns = int(layer.width);
        if (x < 0 || y < 0 || x >= columns * 16 || y >= int(layer.height) * 16)
        {
            return {0, 0, 0, 0};
        }
        const RayTiled::TileCell cell = layer.cells.at(size_t((y / 16) * columns + x / 16));
        const RayTiled::TilesetInfo *tileset = RayTiled::FindTileset(cell.gid);
        if (cell.gid == 0 || tileset == nullptr)
        {
            return {0, 0, 0, 0};
        }
        const Rectangle source = tileset->tiles[cell.gid - tileset->firstGid];
        int u = x % 16;
        int v = y % 16;
        u = (cell.flags & RayTiled::flipHorizontal) ? 15 - u : u;
        v = (cell.flags & RayTiled::flipVertical) ? 15 - v : v;
        const Image &picture = tileset->firstGid == 1 ? road : marks;
        return GetImageColor(picture, int(source.x) + u, int(source.y) + v);
    }

    // Opaque, dark and grey: the asphalt of the road.
    bool Asphalt(int x, int y)
    {
        const Color c = LayerPixel(*FindTileLayer(1), x, y);
        const int high = std::max({c.r, c.g, c.b});
        const int low = std::min({c.r, c.g, c.b});
        return c.a == 255 && high < 110 && high - low <= 12;
    }

    // The pixels within the truck's reach of the point, 16 pixels whichever way it faces, that
    // are not asphalt.
    int BareAround(const Point &point)
    {
        int missing = 0;
        for (int dy = -16; dy <= 16; dy++)
        {
            for (int dx = -16; dx <= 16; dx++)
            {
                if (dx * dx + dy * dy <= 16 * 16 && !Asphalt(int(point.x) + dx, int(point.y) + dy))
                {
                    missing++;
                }
            }
        }
        return missing;
    }

    Camera2D camera = {{0, 0}, {0, 0}, 0.0f, 1.0f};
    bool loaded = false;
    Image road = {};
    Image marks = {};
};

// The figure eight that ships beside the game's own circuit, read as --circuit reads it.
class FigureEightMap : public ShippedMap
{
protected:
    void SetUp() override
    {
        const SeamGuard pictureSizes = RayTiled::SetTextureLoader(RayTiled::ReadTextureSize);
        loaded = RayTiled::LoadMapFrom(&camera, path);
        LoadPictures("assets/circuits");
    }

    const std::string path = "assets/circuits/figure8.tmx";
};

} // namespace

TEST_F(ShippedMap, LoadsWithTheGameReader)
{
    ASSERT_TRUE(loaded);
    ASSERT_EQ(tiledMap.tilesets.size(), 2u);
    for (const auto &[firstGid, tileset] : tiledMap.tilesets)
    {
        EXPECT_GT(tileset.texture.width, 0) << firstGid;
        EXPECT_FALSE(tileset.tiles.empty()) << firstGid;
    }
    for (const int id : {1, 2, 3})
    {
        const RayTiled::TileLayer *layer = FindTileLayer(id);
        ASSERT_NE(layer, nullptr) << id;
        EXPECT_EQ(layer->tileWidth, 16.0f);
        EXPECT_EQ(layer->tileHeight, 16.0f);
        EXPECT_EQ(layer->cells.size(), size_t(layer->width * layer->height)) << id;
    }
}

TEST_F(ShippedMap, RoadCoversTheRacePoints)
{
    ASSERT_TRUE(loaded);
    std::vector<Point> points = GameCheckpoints();
    points.push_back(startPoint);
    points.push_back(finishPoint);
    for (const Point &point : points)
    {
        EXPECT_EQ(BareAround(point), 0) << point.name;
    }
}

TEST_F(ShippedMap, RoadIsOneLoopThroughThePointsInRaceOrder)
{
    ASSERT_TRUE(loaded);
    const RayTiled::TileLayer &layer = *FindTileLayer(1);
    const int width = int(layer.width) * 16;
    const int height = int(layer.height) * 16;
    // Asphalt, with the top straight cut between the start and the finish line: from the
    // finish the road must run all the way round to come back to the start.
    std::vector<int> distance(size_t(width) * height, -1);
    std::vector<char> open(size_t(width) * height, 0);
    for (int y = 0; y < height; y++)
    {
        for (int x = 0; x < width; x++)
        {
            open[size_t(y) * width + x] = Asphalt(x, y) && !(x >= 150 && x < 158 && y < 120);
        }
    }
    std::deque<std::pair<int, int>> queue = {{int(finishPoint.x), int(finishPoint.y)}};
    distance[size_t(finishPoint.y) * width + int(finishPoint.x)] = 0;
    while (!queue.empty())
    {
        const auto [x, y] = queue.front();
        queue.pop_front();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto &step : steps)
        {
            const int nx = x + step[0];
            const int ny = y + step[1];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height)
            {
                continue;
            }
            const size_t index = size_t(ny) * width + nx;
            if (open[index] && distance[index] < 0)
            {
                distance[index] = distance[size_t(y) * width + x] + 1;
                queue.push_back({nx, ny});
            }
        }
    }
    int previous = 0;
    const std::vector<Point> gameCheckpoints = GameCheckpoints();
    std::vector<Point> order = {gameCheckpoints[0], gameCheckpoints[1], gameCheckpoints[2], startPoint};
    for (const Point &point : order)
    {
        const int reached = distance[size_t(point.y) * width + int(point.x)];
        EXPECT_GT(reached, previous) << point.name;
        previous = reached;
    }
    // About a lap of road lies between them.
    EXPECT_GT(previous, 3000);
}

TEST_F(ShippedMap, TheGameCheckpointsAreTheMapCirclesAndLayerThreeMarksThem)
{
    ASSERT_TRUE(loaded);
    const RayTiled::ObjectLayer *objects = nullptr;
    for (const auto &layer : tiledMap.layers)
    {
        if (layer->type == RayTiled::LayerType::Object && layer->name == "checkpoints")
        {
            objects = static_cast<const RayTiled::ObjectLayer *>(layer.get());
        }
    }
    ASSERT_NE(objects, nullptr);
    std::vector<Point> points = GameCheckpoints();
    ASSERT_EQ(points.size(), 4u);
    points.push_back(finishPoint);
    for (const Point &point : points)
    {
        const RayTiled::ObjectInfo *found = nullptr;
        for (const auto &object : objects->objects)
        {
            found = object->name == point.name ? object.get() : found;
        }
        ASSERT_NE(found, nullptr) << point.name;
        EXPECT_EQ(found->kind, RayTiled::ObjectKind::Ellipse) << point.name;
        EXPECT_EQ(found->x + found->width / 2.0f, point.x) << point.name;
        EXPECT_EQ(found->y + found->height / 2.0f, point.y) << point.name;
        EXPECT_EQ(found->width, 2.0f * reachRadius) << point.name;
        EXPECT_EQ(found->height, 2.0f * reachRadius) << point.name;

        // The debug layer draws the circle of radius 30: opaque at its rim, left, right, above
        // and below, and clear well outside it.
        const RayTiled::TileLayer &markLayer = *FindTileLayer(3);
        const int cx = static_cast<int>(point.x);
        const int cy = static_cast<int>(point.y);
        for (const auto &[dx, dy] :
             {std::pair{29, 0}, std::pair{-30, 0}, std::pair{0, 29}, std::pair{0, -30}})
        {
            EXPECT_EQ(LayerPixel(markLayer, cx + dx, cy + dy).a, 255) << point.name << " " << dx << "," << dy;
            EXPECT_EQ(LayerPixel(markLayer, cx + 2 * dx, cy + 2 * dy).a, 0) << point.name;
        }
    }
}

TEST_F(ShippedMap, TheGameCheckpointsLieOnTheRoad)
{
    ASSERT_TRUE(loaded);
    const RayTiled::TileLayer *road = FindTileLayer(1);
    ASSERT_NE(road, nullptr);
    ASSERT_EQ(road->name, "road");
    const RayTiled::TilesetInfo &roadTiles = tiledMap.tilesets.at(1);
    std::vector<Point> points = GameCheckpoints();
    points.push_back(finishPoint);
    for (const Point &point : points)
    {
        const int x = static_cast<int>(point.x);
        const int y = static_cast<int>(point.y);
        const size_t index = static_cast<size_t>((y / 16) * static_cast<int>(road->width) + x / 16);
        ASSERT_LT(index, road->cells.size()) << point.name;
        const uint16_t gid = road->cells[index].gid;
        EXPECT_NE(gid, 0) << point.name << " has no road tile under it";
        EXPECT_EQ(RayTiled::FindTileset(gid), &roadTiles) << point.name;
        EXPECT_TRUE(Asphalt(x, y)) << point.name << " lies off the asphalt";
    }
}

TEST_F(ShippedMap, LooksTheSameInTiledAsInTheGame)
{
    ASSERT_TRUE(loaded);
    // Tiled turns diagonally flipped tiles differently from the game, so the map mirrors only.
    int mirrored = 0;
    for (const int id : {1, 2, 3})
    {
        for (const RayTiled::TileCell &cell : FindTileLayer(id)->cells)
        {
            EXPECT_EQ(cell.flags & RayTiled::flipDiagonal, 0);
            mirrored += cell.flags != 0;
        }
    }
    EXPECT_GT(mirrored, 0);

    // CSV as Tiled writes it: one map row per line, every line but the last ending in a comma.
    const std::string text = ReadSourceFile("assets/map1.tmx");
    EXPECT_NE(text.find("orientation=\"orthogonal\""), std::string::npos);
    EXPECT_NE(text.find("<tileset firstgid=\"1\" source=\"road.tsx\"/>"), std::string::npos);
    int layers = 0;
    for (size_t at = text.find("<data encoding=\"csv\">"); at != std::string::npos;
         at = text.find("<data encoding=\"csv\">", at + 1))
    {
        layers++;
        const size_t start = at + std::strlen("<data encoding=\"csv\">");
        const std::string data = text.substr(start, text.find("</data>", start) - start);
        ASSERT_EQ(data.front(), '\n');
        ASSERT_EQ(data.back(), '\n');
        std::vector<std::string> lines = RayTiled::SplitText(data.substr(1, data.size() - 2), '\n');
        ASSERT_EQ(lines.size(), 40u);
        for (size_t i = 0; i < lines.size(); i++)
        {
            const size_t commas = size_t(std::count(lines[i].begin(), lines[i].end(), ','));
            const bool last = i + 1 == lines.size();
            EXPECT_EQ(commas, last ? 111u : 112u) << i;
            EXPECT_EQ(lines[i].back() == ',', !last) << i;
        }
    }
    EXPECT_EQ(layers, 3);
}

// Its race points, as the game reads them, lie on its road: the checkpoints and the finish with
// the truck's reach, the start with the truck's whole body turned by the start's heading. And its
// two roads cross in the middle of the map.
TEST_F(FigureEightMap, RacePointsLieOnTheRoadThatCrossesItself)
{
    ASSERT_TRUE(loaded);
    Circuit circuit;
    std::string reason;
    ASSERT_TRUE(ReadCircuitFile(path, "", circuit, reason)) << reason;
    std::vector<Point> points;
    for (const CircuitCheckpoint &checkpoint : circuit.checkpoints)
    {
        points.push_back(MapPoint(checkpoint.name, checkpoint.position));
    }
    points.push_back(MapPoint("finish", circuit.finish));
    for (const Point &point : points)
    {
        EXPECT_EQ(BareAround(point), 0) << point.name;
    }

    // The truck is drawn from its position, turned about it by the heading.
    const Point start = MapPoint("start", circuit.start);
    const double turn = double(circuit.startHeading) * PI / 180.0;
    int missing = 0;
    for (int v = 0; v < 16; v++)
    {
        for (int u = 0; u < 16; u++)
        {
            const double x = start.x + u * std::cos(turn) - v * std::sin(turn);
            const double y = start.y + u * std::sin(turn) + v * std::cos(turn);
            missing += Asphalt(int(std::floor(x)), int(std::floor(y))) ? 0 : 1;
        }
    }
    EXPECT_EQ(missing, 0) << "the truck starts off the road";

    // Across the middle of the map and down it, asphalt all the way through the crossing.
    const RayTiled::TileLayer &layer = *FindTileLayer(1);
    const int middleX = int(layer.width) * 16 / 2;
    const int middleY = int(layer.height) * 16 / 2;
    for (int offset = -400; offset <= 400; offset++)
    {
        EXPECT_TRUE(Asphalt(middleX + offset, middleY)) << "across, " << offset;
        if (offset >= -150 && offset <= 150)
        {
            EXPECT_TRUE(Asphalt(middleX, middleY + offset)) << "down, " << offset;
        }
    }
}
