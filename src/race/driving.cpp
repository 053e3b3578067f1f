#include "race/driving.h"

#include <algorithm>
#include <cmath>

#include "raylib.h"
#include "raymath.h"
#include "sprites/game_audio.h"
#include "state/controls.h"
#include "state/game_state.h"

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

// Speed changes only on every sixth frame count, so the truck picks up speed at the same pace
// whatever the keyboard's repeat rate.
void UpdateSpeed()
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
            game.speed = Clamp(game.speed + coastStep, 0.0f, game.topSpeed);
        }
        else if (game.speed > 0.0f)
        {
            game.speed = Clamp(game.speed - coastStep, 0.0f, game.topSpeed);
        }
    }
}

// The turn rate grows with speed up to the top speed; at rest the truck cannot turn, and in
// reverse the same key turns it the other way.
void Steer()
{
    float ratio = std::min(1.0f, std::fabs(game.speed) / game.topSpeed);
    float gain = steeringGain * ratio;
    double turn = (2.0 * gain + 2.0) * static_cast<double>(Clamp(game.speed, -1.0f, 1.0f));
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

// The boost sound starts once per press and is restarted whenever it runs out while the boost
// stays held; letting go lets a playing sound finish.
void UpdateBoost()
{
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
        game.topSpeed = boostTopSpeed;
    }
    else
    {
        game.boostLatched = false;
        game.topSpeed = normalTopSpeed;
    }
}
} // namespace

void UpdateTruck()
{
    if (game.screen == ScreenState::Title)
    {
        return;
    }

    if (!game.paused && !game.transitionActive)
    {
        if (game.frameCounter % speedUpdateEvery == 0)
        {
            UpdateSpeed();
        }
        Steer();
        if (IsActionPressed(Action::Horn))
        {
            PlayGameSound(gameAudio.horn);
        }
        Move();
    }

    // The switches and the boost work while paused and during a change of screen too.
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
