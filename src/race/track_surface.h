#pragma once

#include "raylib.h"
#include "tiled/map_surfaces.h"

// Where the truck's surface is read: the map point under the middle of its picture, which is
// drawn turned by the heading about its top-left corner, and that corner at the virtual screen's
// centre (MapPointOf).
Vector2 TruckCentreMapPoint(Vector2 racePos, float heading);

// The surface under the truck's centre.
RayTiled::Surface SurfaceUnderTruck(const RayTiled::MapSurfaces &surfaces, Vector2 racePos, float heading);

// Whether the truck's centre, moved in a straight line from one map point to another, passes over
// a wall on the way or at its end: points along it are looked at closer together than half a
// cell, so a move faster than a wall is wide cannot jump it.
bool CrossesWall(const RayTiled::MapSurfaces &surfaces, Vector2 fromMapPoint, Vector2 toMapPoint);

// Whether a wall lies within reach of a map point along either axis (in the square round it):
// points are looked at closer together than half a cell, at most 9 a side.
bool WallWithin(const RayTiled::MapSurfaces &surfaces, Vector2 mapPoint, float reach);
