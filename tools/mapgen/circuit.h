#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// Where the race happens, in map pixels (the map pixel under the truck is (256, 240) minus
// its position): the start, the checkpoints and the finish the road passes in this order.
struct CircuitPoint
{
    const char *name;
    float x;
    float y;
};
constexpr CircuitPoint startPoint = {"start", 141.4f, 41.6f};
constexpr CircuitPoint racePoints[] = {
    {"cp1", 548.0f, 53.0f}, {"cp2", 1698.0f, 428.0f},  {"cp3", 430.0f, 560.0f},
    {"cp4", 168.0f, 39.0f}, {"finish", 168.0f, 39.0f},
};
constexpr float raceRadius = 30.0f;

// The road with its kerbs, edge lines and grass verges.
MapPicture PaintRoad();
// The chequered start and finish line and the start box, drawn over the road.
MapPicture PaintStartLine();
// The circles within which the race counts a checkpoint or the finish as reached.
MapPicture PaintRaceMarks();
