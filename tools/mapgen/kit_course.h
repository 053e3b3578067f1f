#pragma once

#include <string>
#include <vector>

// A circuit made of the kit's tiles: a field of grass walled round, with a road three tiles wide
// along a loop of straights across and down the map, and what the map says of its race.

struct KitCell
{
    int column;
    int row;
};

// A map point, in pixels, named as the map's object.
struct KitPoint
{
    const char *name;
    int x;
    int y;
};

// Cells from (left, top) to (right, bottom), both included.
struct KitArea
{
    int left;
    int top;
    int right;
    int bottom;
};

struct KitCourse
{
    const char *name;
    float targetTime;
    int columns;
    int rows;
    // The bends of the road's centre line in driving order, the loop closing from the last back to
    // the first. The first leg runs across the map; legs are at least three cells apart, so the
    // bends' blocks of three by three cells never overlap.
    std::vector<KitCell> bends;
    // The finish line crosses the first leg in this column.
    int finishColumn;
    // The checkpoints in their order, then "finish"; the start, facing startHeading.
    std::vector<KitPoint> racePoints;
    KitPoint start;
    float startHeading;
    // Sand where a truck that runs wide out of a bend leaves the road: two cells deep round the
    // outside of every bend, wherever it would be grass.
    bool sandTraps;
    // Walls over the grass and sand of these areas.
    std::vector<KitArea> walls;
};

// The map, ordered, with the tileset kit.tsx beside it: its ground layer, its checkpoints and
// start, and an object group "racing line" with the road's centre line as one polygon, which
// the game does not read and the tests' autopilot follows.
std::string KitCourseMap(const KitCourse &course);
