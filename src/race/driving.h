#pragma once

#include "race/driving_rules.h"

// Reads the driving actions (keyboard and gamepad) and steps the truck's speed, heading and
// position with them by the driving rules, with the sounds and dust around the step; toggles
// pause and debug view. Returns the driving actions it read: the step's when the truck drove, and
// the boost last, as the top speed of the frames to come goes by it; none on the title screen.
DrivingInputs UpdateTruck();
