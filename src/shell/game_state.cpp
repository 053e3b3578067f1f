/*
 * Defines the single game state that the frame loop and screens share.
 */
#include "shell/game_state.h"

GameState game;
