#pragma once

// With a board of times, whose ghost the race shows: its name and time ("ACE 01:02.30") in the
// pixel font at the top right, under the count of the checkpoints, while the ghost races and is
// shown. Drawn on the virtual screen with the race's other texts.
void DrawGhostLabel();
