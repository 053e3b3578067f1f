#include "race/driving_rules.h"

#include <algorithm>
#include <cmath>

#include "race/track_surface.h"
#include "race/truck_picture.h"
#include "raymath.h"
#include "state/game_state.h"

namespace
{
constexpr float accelerateStep = 2.0f;
constexpr float brakeStep = 1.0f;
constexpr float coastStep = 2.0f;
constexpr float lowestSpeed = -3.0f;
constexpr float normalTopSpeed = 5.0f;
constexpr float boostTopSpeed = 7.5f;
constexpr float steeringGain = 4.0f;
constexpr float degreesToRadians = 0.017453292f;
// A wall throws the truck back at this share of the speed it hit it with.
constexpr float wallRebound = 0.5f;
// A truck held against a wall hits it again every few frames, each a move short of it after the
// last throw-back; those knocks are one impact, and only the first thuds. A hit thuds again once
// the truck has come clear of the walls (a visible bounce, a wall across the road) or has stood
// off them a second (longer than the gaps between the knocks of a truck held there, a new push).
constexpr float wallClearance = truckSize;
constexpr int32_t wallQuietFrames = GameState::framesPerSecond;

using RayTiled::Surface;

// How a surface drives. Road is how the game has always driven, so a map without surfaces races
// as it always has: the same numbers, and a steering factor of exactly 1.
struct SurfaceGrip
{
    float topSpeed;
    float boostTopSpeed;
    float coastStep;
    double steering; // of the road's turn rate
};

constexpr SurfaceGrip roadGrip = {normalTopSpeed, boostTopSpeed, coastStep, 1.0};
constexpr SurfaceGrip grassGrip = {3.0f, 4.5f, coastStep, 1.0};
constexpr SurfaceGrip sandGrip = {2.0f, 3.0f, coastStep, 0.5};
constexpr SurfaceGrip iceGrip = {normalTopSpeed, boostTopSpeed, coastStep / 4.0f, 0.5};

// A truck only stands on a wall where the map starts it on one; it drives out as on road.
const SurfaceGrip &GripOf(Surface surface)
{
    switch (surface)
    {
        case Surface::Grass:
            return grassGrip;
        case Surface::Sand:
            return sandGrip;
        case Surface::Ice:
            return iceGrip;
        case Surface::Road:
        case Surface::Wall:
            break;
    }
    return roadGrip;
}

Surface SurfaceUnder(const RayTiled::MapSurfaces &surfaces, const TruckState &truck)
{
    return surfaces.Any() ? SurfaceUnderTruck(surfaces, truck.position, truck.heading) : Surface::Road;
}

// Speed changes only on every sixth frame count, so the truck picks up speed at the same pace
// whatever the keyboard's repeat rate.
void UpdateSpeed(TruckState &truck, const DrivingInputs &inputs, const SurfaceGrip &grip)
{
    if (inputs.brake)
    {
        truck.speed = Clamp(truck.speed - brakeStep, lowestSpeed, truck.topSpeed);
    }
    if (inputs.accelerate)
    {
        truck.speed = Clamp(truck.speed + accelerateStep, lowestSpeed, truck.topSpeed);
    }
    if (!inputs.brake && !inputs.accelerate)
    {
        // Coasting never crosses zero: the lower bound is 0 from either side.
        if (truck.speed < 0.0f)
        {
            truck.speed = Clamp(truck.speed + grip.coastStep, 0.0f, truck.topSpeed);
        }
        else if (truck.speed > 0.0f)
        {
            truck.speed = Clamp(truck.speed - grip.coastStep, 0.0f, truck.topSpeed);
        }
    }
}

// The turn rate grows with speed up to the top speed; at rest the truck cannot turn, and in
// reverse the same key turns it the other way.
void Steer(TruckState &truck, const DrivingInputs &inputs, const SurfaceGrip &grip)
{
    float ratio = std::min(1.0f, std::fabs(truck.speed) / truck.topSpeed);
    float gain = steeringGain * ratio;
    double turn = (2.0 * gain + 2.0) * static_cast<double>(Clamp(truck.speed, -1.0f, 1.0f)) * grip.steering;
    if (inputs.steerLeft)
    {
        truck.heading = static_cast<float>(truck.heading - turn);
    }
    if (inputs.steerRight)
    {
        truck.heading = static_cast<float>(truck.heading + turn);
    }
}

void Move(TruckState &truck)
{
    float radians = truck.heading * degreesToRadians;
    float c = static_cast<float>(std::cos(static_cast<double>(radians)));
    float s = static_cast<float>(std::sin(static_cast<double>(radians)));
    truck.position.y = s * truck.speed + truck.position.y;
    truck.position.x = c * truck.speed + truck.position.x;
}

// A move that would take the truck's centre onto a wall is not made: the truck stays where it was,
// pointing as it did, and the wall throws it back. Only a truck started on a wall is let drive
// over walls, to leave them.
TruckStep StopAtWalls(TruckState &truck, const RayTiled::MapSurfaces &surfaces, Surface under,
                      Vector2 fromPos, float fromHeading)
{
    TruckStep step;
    if (under == Surface::Wall || !surfaces.Any() ||
        !CrossesWall(surfaces, TruckCentreMapPoint(fromPos, fromHeading),
                     TruckCentreMapPoint(truck.position, truck.heading)))
    {
        return step;
    }
    truck.position = fromPos;
    truck.heading = fromHeading;
    truck.speed = -wallRebound * truck.speed;
    step.hitWall = true;
    step.thud = truck.clearOfWalls || truck.framesSinceWallHit >= wallQuietFrames;
    truck.framesSinceWallHit = 0;
    truck.clearOfWalls = false;
    return step;
}

// Where the truck stands at the frame's start; only after a hit are the walls round it looked
// at, until it is clear of them.
void FollowWallContact(TruckState &truck, const RayTiled::MapSurfaces &surfaces)
{
    truck.framesSinceWallHit = std::min(truck.framesSinceWallHit + 1, wallQuietFrames);
    if (!truck.clearOfWalls &&
        !WallWithin(surfaces, TruckCentreMapPoint(truck.position, truck.heading), wallClearance))
    {
        truck.clearOfWalls = true;
    }
}
} // namespace

TruckStep StepTruck(TruckState &truck, const DrivingInputs &inputs, int32_t frameCounter,
                    const RayTiled::MapSurfaces &surfaces)
{
    FollowWallContact(truck, surfaces);
    const Surface under = SurfaceUnder(surfaces, truck);
    const SurfaceGrip &grip = GripOf(under);
    if (frameCounter % speedUpdateEvery == 0)
    {
        UpdateSpeed(truck, inputs, grip);
    }
    const Vector2 fromPos = truck.position;
    const float fromHeading = truck.heading;
    Steer(truck, inputs, grip);
    Move(truck);
    return StopAtWalls(truck, surfaces, under, fromPos, fromHeading);
}

float TopSpeedOn(const RayTiled::MapSurfaces &surfaces, const TruckState &truck, bool boost)
{
    const SurfaceGrip &grip = GripOf(SurfaceUnder(surfaces, truck));
    return boost ? grip.boostTopSpeed : grip.topSpeed;
}
