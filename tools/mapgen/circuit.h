#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "race/race_points.h"
#include "raylib.h"

// The shape of the circuit and its pictures, painted pixel by pixel at map resolution.

constexpr int mapColumns = 112;
constexpr int mapRows = 40;
constexpr int tileSize = 16;
constexpr int mapPixelWidth = mapColumns * tileSize;
constexpr int mapPixelHeight = mapRows * tileSize;

// A picture of the whole map, RGBA, row-major; alpha 0 lets the ground show through.
struct MapPicture
{
    std::vector<Color> pixels = std::vector<Color>(size_t(mapPixelWidth) * mapPixelHeight, Color{0, 0, 0, 0});

    Color &At(int x, int y)
    {
        return pixels[size_t(y) * mapPixelWidth + x];
    }
};

// Where the race happens, in map pixels: the start, the checkpoints and the finish the road
// passes in this order, named as the map's objects name them.
struct CircuitPoint
{
    const char *name;
    float x;
    float y;
};
constexpr CircuitPoint MapCircuitPoint(const char *name, Vector2 racePos)
{
    return {name, MapPointOf(racePos).x, MapPointOf(racePos).y};
}
constexpr CircuitPoint startPoint = MapCircuitPoint("start", raceStartPos);
constexpr CircuitPoint racePoints[] = {
    MapCircuitPoint("cp1", checkpointPositions[0]), MapCircuitPoint("cp2", checkpointPositions[1]),
    MapCircuitPoint("cp3", checkpointPositions[2]), MapCircuitPoint("cp4", checkpointPositions[3]),
    MapCircuitPoint("finish", finishPos),
};
constexpr float raceRadius = reachRadius;

// The road with its kerbs, edge lines and grass verges.
MapPicture PaintRoad();
// The chequered start and finish line and the start box, drawn over the road.
MapPicture PaintStartLine();
// The circles within which the race counts a checkpoint or the finish as reached.
MapPicture PaintRaceMarks();
