#pragma once

// The lap counter and the race clock, drawn on the virtual screen during a race.
void DrawRaceHud();
