#include "race/driving.h"

#include "race/driving_rules.h"
#include "race/dust_specks.h"
#include "race/start_count.h"
#include "sprites/game_audio.h"
#include "state/controls.h"
#include "state/game_state.h"
#include "tiled/map_model.h"

namespace
{
TruckState GameTruck()
{
    TruckState truck;
    truck.position = game.truckPos;
    truck.heading = game.heading;
    truck.speed = game.speed;
    truck.topSpeed = game.topSpeed;
    truck.framesSinceWallHit = game.framesSinceWallHit;
    truck.clearOfWalls = game.clearOfWalls;
    return truck;
}

void KeepTruck(const TruckState &truck)
{
    game.truckPos = truck.position;
    game.heading = truck.heading;
    game.speed = truck.speed;
    game.topSpeed = truck.topSpeed;
    game.framesSinceWallHit = truck.framesSinceWallHit;
    game.clearOfWalls = truck.clearOfWalls;
}

// The actions the truck's step reads, in the order the game has always read them (the device
// of the last control found on is the one the title names).
void ReadStepInputs(DrivingInputs &inputs)
{
    inputs.brake = IsActionDown(Action::Brake);
    inputs.accelerate = IsActionDown(Action::Accelerate);
    inputs.steerLeft = IsActionDown(Action::SteerLeft);
    inputs.steerRight = IsActionDown(Action::SteerRight);
}

// The boost sound starts once per press and is restarted whenever it runs out while the boost
// stays held; letting go lets a playing sound finish. The top speed is the surface's the truck
// has come to, from the next speed step on.
bool UpdateBoost()
{
    const bool boost = IsActionDown(Action::Boost);
    if (boost)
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
    }
    else
    {
        game.boostLatched = false;
    }
    game.topSpeed = TopSpeedOn(RayTiled::tiledMap.surfaces, GameTruck(), boost);
    return boost;
}
} // namespace

DrivingInputs UpdateTruck()
{
    if (game.screen == ScreenState::Title)
    {
        return {};
    }

    DrivingInputs inputs;
    if (!game.paused && !game.transitionActive && !StartCountHolds())
    {
        ReadStepInputs(inputs);
        TruckState truck = GameTruck();
        const TruckStep step = StepTruck(truck, inputs, game.frameCounter, RayTiled::tiledMap.surfaces);
        KeepTruck(truck);
        if (IsActionPressed(Action::Horn))
        {
            PlayGameSound(gameAudio.horn);
        }
        if (step.thud)
        {
            PlayGameSound(gameAudio.thud);
        }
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
    inputs.boost = UpdateBoost();
    return inputs;
}
