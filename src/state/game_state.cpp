/*
 * Defines the one shared record, which starts from its header's defaults.
 */
#include "state/game_state.h"

GameState game;
