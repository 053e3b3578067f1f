#pragma once

// Turns the driving actions (keyboard and gamepad) into the truck's speed, heading and position;
// toggles pause and debug view.
void UpdateTruck();
