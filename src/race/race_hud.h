#pragma once

// The lap counter, the race clock and the times under it (the next medal to win at the start),
// the checkpoints hit of the lap's and the
// arrow to an ordered circuit's next checkpoint, drawn on the virtual screen during a race.
void DrawRaceHud();
// The race dimmed, and over it in the middle "PAUSED" and under it the keys that restart the race
// and leave it, on the virtual screen.
void DrawPauseSign();

// Left edge of a text of the given width centred on the virtual screen.
int CentredTextX(int textWidth);
