#pragma once

#include <cstdint>

#include "state/game_state.h"

// The count before each race: 3, 2 and 1, a third of a second each, with the truck held and the
// clock at zero, then GO as the clock starts, showing for a third of a second of the race; a beep
// at each number and a higher one at GO. Counted in frames as the clock is: the frames of the race
// screen that are neither paused nor in a change of screen. It begins once the race screen shows.

constexpr int32_t countStepFrames = GameState::startCountLength / 4;
// The frames of 3, 2 and 1; GO is the race's first frame.
constexpr int32_t countHeldFrames = 3 * countStepFrames;

// Race set-up: the count from its start, shown from the next frame the race screen runs.
void ArmStartCount();
// Counts one frame of the race screen that is neither paused nor in a change of screen, with the
// beep of the number it comes to. At GO the frame counter starts its cycle again, so every race
// is driven in the same steps from its first frame, whatever frames came before it.
void CountStartFrame();
// Whether the count holds the truck and the clock: from the race's set-up until GO.
bool StartCountHolds();
// The count's number or GO in the game's font, four times its size, centred on the virtual
// screen; nothing once GO has gone.
void DrawStartCount();
