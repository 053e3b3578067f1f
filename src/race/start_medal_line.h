#pragma once

#include <string>

// For the race's first seconds, under the race clock: the next medal to win on the circuit and its
// time, "GOLD 01:10.00" beside its picture, or the author's once every medal is held. Nothing on a
// circuit without medals.

constexpr float startMedalSeconds = 3.0f;

// The line's text as the race stands: empty when it does not show, once the race clock has run
// startMedalSeconds or on a circuit without medals.
std::string StartMedalText();

// Draws the line on the virtual screen; the race's HUD calls it every race frame.
void DrawStartMedalLine();
