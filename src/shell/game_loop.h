#pragma once

#include "shell/game_options.h"

// The whole program: start-up, the frame loop, shutdown. Returns the exit status: 0 after a
// normal shutdown, -1 without ./assets, 1 when no display can show the window, 2 when the circuit
// of the options cannot be raced.
int RunGame(const GameOptions &options);
