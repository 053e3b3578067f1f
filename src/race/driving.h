#pragma once

// Turns the keyboard into the truck's speed, heading and position; toggles pause and debug view.
void UpdateTruck();
