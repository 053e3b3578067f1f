/*
 * Defines the one store that the race code shares.
 */
#include "race/race_state.h"

RaceState race;
