#include "race/driving.h"

#include <algorithm>
#include <cmath>

#include "race/dust_specks.h"
#include "race/start_count.h"
#include "race/track_surface.h"
#include "race/truck_picture.h"
#include "raylib.h"
#include "raymath.h"
#include "sprites/game_audio.h"
#include "state/controls.h"
#include "state/game_state.h"
#include "tiled/map_model.h"

namespace
{
constexpr int speedUpdateEvery = 6;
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

Surface SurfaceUnderTheTruck()
{
    const RayTiled::MapSurfaces &surfaces = RayTiled::tiledMap.surfaces;
    return surfaces.Any() ? SurfaceUnderTruck(surfaces, game.truckPos, game.heading) : Surface::Road;
}

// Speed changes only on every sixth frame count, so the truck picks up speed at the same pace
// whatever the keyboard's repeat rate.
void UpdateSpeed(const SurfaceGrip &grip)
{
    bool braking = IsActionDown(Action::Brake);
    bool accelerating = IsActionDown(Action::Accelerate);
    if (braking)
    {
        game.speed = Clamp(game.speed - brakeStep, lowestSpeed, game.topSpeed);
    }
    if (accelerating)
    {
        game.speed = Clamp(game.speed + accelerateStep, lowestSpeed, game.topSpeed);
    }
    if (!braking && !accelerating)
    {
        // Coasting never crosses zero: the lower bound is 0 from either side.
        if (game.speed < 0.0f)
        {
            game.speed = Clamp(game.speed + grip.coastStep, 0.0f, game.topSpeed);
        }
        else if (game.speed > 0.0f)
        {
            game.speed = Clamp(game.speed - grip.coastStep, 0.0f, game.topSpeed);
        }
    }
}

// The turn rate grows with speed up to the top speed; at rest the truck cannot turn, and in
// reverse the same key turns it the other way.
void Steer(const SurfaceGrip &grip)
{
    float ratio = std::min(1.0f, std::fabs(game.speed) / game.topSpeed);
    float gain = steeringGain * ratio;
    double turn = (2.0 * gain + 2.0) * static_cast<double>(Clamp(game.speed, -1.0f, 1.0f)) * grip.steering;
    if (IsActionDown(Action::SteerLeft))
    {
        game.heading = static_cast<float>(game.heading - turn);
    }
    if (IsActionDown(Action::SteerRight))
    {
        game.heading = static_cast<float>(game.heading + turn);
    }
}

void Move()
{
    float radians = game.heading * degreesToRadians;
    float c = static_cast<float>(std::cos(static_cast<double>(radians)));
    float s = static_cast<float>(std::sin(static_cast<double>(radians)));
    game.truckPos.y = s * game.speed + game.truckPos.y;
    game.truckPos.x = c * game.speed + game.truckPos.x;
}

// A move that would take the truck's centre onto a wall is not made: the truck stays where it was,
// pointing as it did, and the wall throws it back. Only a truck started on a wall is let drive
// over walls, to leave them.
void StopAtWalls(Surface under, Vector2 fromPos, float fromHeading)
{
    const RayTiled::MapSurfaces &surfaces = RayTiled::tiledMap.surfaces;
    if (under == Surface::Wall || !surfaces.Any() ||
        !CrossesWall(surfaces, TruckCentreMapPoint(fromPos, fromHeading),
                     TruckCentreMapPoint(game.truckPos, game.heading)))
    {
        return;
    }
    game.truckPos = fromPos;
    game.heading = fromHeading;
    game.speed = -wallRebound * game.speed;
    if (game.clearOfWalls || game.framesSinceWallHit >= wallQuietFrames)
    {
        PlayGameSound(gameAudio.thud);
    }
    game.framesSinceWallHit = 0;
    game.clearOfWalls = false;
}

// Where the truck stands at the frame's start; only after a hit are the walls round it looked
// at, until it is clear of them.
void FollowWallContact()
{
    game.framesSinceWallHit = std::min(game.framesSinceWallHit + 1, wallQuietFrames);
    const RayTiled::MapSurfaces &surfaces = RayTiled::tiledMap.surfaces;
    if (!game.clearOfWalls &&
        !WallWithin(surfaces, TruckCentreMapPoint(game.truckPos, game.heading), wallClearance))
    {
        game.clearOfWalls = true;
    }
}

// The boost sound starts once per press and is restarted whenever it runs out while the boost
// stays held; letting go lets a playing sound finish. The top speed is the surface's the truck
// has come to, from the next speed step on.
void UpdateBoost()
{
    const SurfaceGrip &grip = GripOf(SurfaceUnderTheTruck());
    if (IsActionDown(Action::Boost))
    {
        if (!game.boostLatched)
        {
            game.boostLatched = true;
            PlayGameSound(gameAudio.boost);
        }
        else if (!IsGameSoundPlaying(gameAudio.boost))
        {
            PlayGameSound(gameAudio.boost);
        }
        game.topSpeed = grip.boostTopSpeed;
    }
    else
    {
        game.boostLatched = false;
        game.topSpeed = grip.topSpeed;
    }
}
} // namespace

void UpdateTruck()
{
    if (game.screen == ScreenState::Title)
    {
        return;
    }

    if (!game.paused && !game.transitionActive && !StartCountHolds())
    {
        FollowWallContact();
        const Surface under = SurfaceUnderTheTruck();
        const SurfaceGrip &grip = GripOf(under);
        if (game.frameCounter % speedUpdateEvery == 0)
        {
            UpdateSpeed(grip);
        }
        const Vector2 fromPos = game.truckPos;
        const float fromHeading = game.heading;
        Steer(grip);
        if (IsActionPressed(Action::Horn))
        {
            PlayGameSound(gameAudio.horn);
        }
        Move();
        StopAtWalls(under, fromPos, fromHeading);
        UpdateDustSpecks();
    }

    // The switches and the boost work while paused, during a change of screen and the start
    // count too.
    if (IsActionPressed(Action::DebugView))
    {
        game.debugView = !game.debugView;
    }
    if (IsActionPressed(Action::Pause))
    {
        game.paused = !game.paused;
    }
    UpdateBoost();
}
