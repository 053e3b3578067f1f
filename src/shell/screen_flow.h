#pragma once

#include "state/game_state.h"

// Draws the screen's background and menu and acts on the title screen's buttons.
bool DrawScreen(ScreenState screen);
