/*
 * Tells what surface the truck stands on and whether a wall is near or in the way, by looking up
 * single map points. SurfaceUnderTruck first turns the race position into a map point, while
 * CrossesWall and WallWithin take map points as they are. Both wall checks space their points by
 * the smaller tile side and stop at the first wall found.
 */
#include "race/track_surface.h"

#include <algorithm>
#include <cmath>

#include "race/race_points.h"
#include "race/truck_picture.h"

namespace
{
constexpr double degreesToRadians = 0.017453292519943295;
// However small the cells, a move is looked at in at most this many points.
constexpr int maxWallSamples = 64;
// The square round a point is looked at in at most this many steps a side.
constexpr int maxReachSteps = 8;
} // namespace

Vector2 TruckCentreMapPoint(Vector2 racePos, float heading)
{
    // As DrawTexturePro turns a point (x, y) of the picture about its origin.
    const double radians = static_cast<double>(heading) * degreesToRadians;
    // Half is 8, so the centre lies (+8, +8) from the corner at heading 0 and (-8, +8) at 90
    // degrees.
    const double half = static_cast<double>(truckSize) / 2.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const Vector2 corner = MapPointOf(racePos);
    return {static_cast<float>(corner.x + half * (c - s)), static_cast<float>(corner.y + half * (s + c))};
}

RayTiled::Surface SurfaceUnderTruck(const RayTiled::MapSurfaces &surfaces, Vector2 racePos, float heading)
{
    return RayTiled::SurfaceAt(surfaces, TruckCentreMapPoint(racePos, heading));
}

bool CrossesWall(const RayTiled::MapSurfaces &surfaces, Vector2 fromMapPoint, Vector2 toMapPoint)
{
    const double dx = static_cast<double>(toMapPoint.x) - fromMapPoint.x;
    const double dy = static_cast<double>(toMapPoint.y) - fromMapPoint.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double cell = std::min(std::fabs(surfaces.tileWidth), std::fabs(surfaces.tileHeight));
    // With 16 by 16 tiles the step is 6.4, so a move of 20 is looked at in 4 points, 5 apart. A
    // cell of zero falls back to steps of 1.
    const double step = cell > 0.0 ? cell / 2.5 : 1.0;
    // A length that is not finite cannot be divided into steps, so only the end point is looked
    // at.
    const int samples =
        std::isfinite(length) ? std::clamp(static_cast<int>(std::ceil(length / step)), 1, maxWallSamples) : 1;
    // Counting from 1 leaves out the starting point, so a move that begins on a wall can still
    // leave it.
    for (int i = 1; i <= samples; i++)
    {
        const double along = static_cast<double>(i) / samples;
        const Vector2 point = i == samples ? toMapPoint
                                           : Vector2{static_cast<float>(fromMapPoint.x + dx * along),
                                                     static_cast<float>(fromMapPoint.y + dy * along)};
        if (RayTiled::SurfaceAt(surfaces, point) == RayTiled::Surface::Wall)
        {
            return true;
        }
    }
    return false;
}

bool WallWithin(const RayTiled::MapSurfaces &surfaces, Vector2 mapPoint, float reach)
{
    const double cell = std::min(std::fabs(surfaces.tileWidth), std::fabs(surfaces.tileHeight));
    const double side = 2.0 * static_cast<double>(reach);
    // A reach of 8 on 16 by 16 tiles gives a side of 16 and 2 steps, which is 3 by 3 points, 8
    // apart. With a reach of zero one step remains, and its four corners all fall on the map
    // point.
    const int steps = cell > 0.0 && side > 0.0
                          ? std::clamp(static_cast<int>(std::ceil(side / (cell / 2.0))), 1, maxReachSteps)
                          : 1;
    for (int row = 0; row <= steps; row++)
    {
        for (int column = 0; column <= steps; column++)
        {
            const Vector2 point = {static_cast<float>(mapPoint.x - reach + side * column / steps),
                                   static_cast<float>(mapPoint.y - reach + side * row / steps)};
            if (RayTiled::SurfaceAt(surfaces, point) == RayTiled::Surface::Wall)
            {
                return true;
            }
        }
    }
    return false;
}
