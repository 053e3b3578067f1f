#pragma once

#include "raylib.h"

// The title screen's choice of circuit: Left and Right (A and D, the gamepad's D-pad, a tilt of
// its left stick) and a click on "<" or ">" step to the previous or next circuit of the list,
// wrapping at both ends. Nothing is chosen while a race is being started or the title shows no
// circuit. pointer is the mouse of this frame in virtual-screen pixels.
void HandleCircuitChoice(Vector2 pointer);
