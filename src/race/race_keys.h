#pragma once

// The keys of the race screen beside driving: R restarts the race, Q leaves a paused race for
// the title screen, H shows or hides the ghost. Runs first in a frame, so a restart is in place
// before the clock and the truck move.
void HandleRaceKeys();

// Starts the race again on the same circuit, as Play does: the truck at the start, the clock,
// the lap and the checkpoints reset, no score; it begins with the start count, from this frame.
void RestartRace();
// Leaves the race for the title screen at the end of this frame, without a score.
void LeaveRace();
