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
constexpr float raceRadius = reachRadius;

// The chequered start and finish line across a horizontal straight, one tile wide from lineX,
// with the start box behind it: to its left for a race that sets off to the right, mirrored
// for one that sets off to the left. roadY is the straight's centre line.
struct StartLine
{
    int lineX;
    int roadY;
    bool towardsLeft;
};

enum class CircuitShape
{
    Loop,        // the shipped circuit
    FigureEight, // two loops whose roads cross at right angles in the middle of the map
};

// Everything the generator paints and writes of one circuit.
struct CircuitPlan
{
    const char *mapFile; // relative to the assets folder
    // The map's properties "name", shown on the title screen, and "targetTime", in seconds: a
    // little over the autopilot of the tests, so a decent driver beats it.
    const char *name;
    float targetTime;
    CircuitShape shape;
    StartLine startLine;
    CircuitPoint start;
    // Written as the start's "heading" property; the shipped map has none and races at the
    // game's default of 180 degrees.
    bool startHeadingProperty;
    float startHeading;
    // The checkpoints in their order, then "finish".
    std::vector<CircuitPoint> racePoints;
};

// The shipped circuit, from the race's own fixed points.
CircuitPlan ShippedCircuitPlan();
// The figure eight: start and finish on the top straight, setting off to the left, through both
// loops and twice over the crossing every lap.
CircuitPlan FigureEightPlan();

// The road with its kerbs, edge lines and grass verges.
MapPicture PaintRoad(CircuitShape shape);
// The chequered start and finish line and the start box, drawn over the road.
MapPicture PaintStartLine(const StartLine &line);
// The circles within which the race counts a checkpoint or the finish as reached.
MapPicture PaintRaceMarks(const std::vector<CircuitPoint> &points);
