#pragma once

// The lap counter and the race clock, drawn on the virtual screen during a race.
void DrawRaceHud();

// Left edge of a text of the given width centred on the virtual screen.
int CentredTextX(int textWidth);
