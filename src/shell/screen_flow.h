#pragma once

#include "state/game_state.h"

// Draws the screen's background and menu and acts on the title screen's buttons.
bool DrawScreen(ScreenState screen);

// Counts the timed change between screens down by the frame's time, and shows the screen it
// leads to once it has run out.
void AdvanceTransition();
