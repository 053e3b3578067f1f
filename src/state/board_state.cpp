/*
 * Defines the single shared board record, which starts inactive with no requests pending.
 */
#include "state/board_state.h"

BoardState board;
