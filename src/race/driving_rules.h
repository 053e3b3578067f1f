#pragma once

#include <cstdint>

#include "raylib.h"
#include "tiled/map_surfaces.h"

// How the truck drives, one race frame at a time, as plain data: the game steps its truck with
// these, and so does a race driven again from its recorded inputs, without a window, so the two
// cannot drift apart. No sound, dust or screen here; the game does those around the step.

// The driving actions as one race frame read them: held, all of them.
struct DrivingInputs
{
    bool accelerate = false;
    bool brake = false;
    bool steerLeft = false;
    bool steerRight = false;
    bool boost = false;
};

// What of the truck the driving carries from one frame to the next.
struct TruckState
{
    Vector2 position = {0.0f, 0.0f};
    float heading = 0.0f; // degrees, never wrapped
    float speed = 0.0f;
    float topSpeed = 5.0f;
    // For the thud of a wall: race frames since the truck last hit one (counted up to a second's),
    // and whether it has since come a truck's length clear of every wall.
    int32_t framesSinceWallHit = 0;
    bool clearOfWalls = true;
};

// The speed changes only on frames whose frame counter is a multiple of this.
constexpr int32_t speedUpdateEvery = 6;

struct TruckStep
{
    // The move would have crossed a wall: the truck stayed and was thrown back.
    bool hitWall = false;
    // That hit is a new impact, which thuds (not one more knock of a truck held against a wall).
    bool thud = false;
};

// One race frame of driving: speed (on a frame whose counter is a multiple of speedUpdateEvery),
// steering and the move, stopped at walls, on the surfaces of the raced map.
TruckStep StepTruck(TruckState &truck, const DrivingInputs &inputs, int32_t frameCounter,
                    const RayTiled::MapSurfaces &surfaces);

// The top speed the truck has from the next speed step on, with the boost held or not, on the
// surface under it: what every frame that reads the boost sets, paused or not.
float TopSpeedOn(const RayTiled::MapSurfaces &surfaces, const TruckState &truck, bool boost);
