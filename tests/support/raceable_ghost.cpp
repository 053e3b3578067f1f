/*
 * Builds a fixed ghost whose figures agree: laps of 300, 340 and 400 end at hits 300, 640 and
 * 1040, the total time.
 */
#include "support/raceable_ghost.h"

Ghost RaceableGhost(const std::string &circuitId)
{
    Ghost ghost;
    ghost.circuitId = circuitId;
    ghost.time = 1040;
    ghost.laps = {300, 340, 400};
    ghost.hits = {100, 200, 250, 300, 400, 500, 600, 640, 700, 800, 900, 1040};
    ghost.frames = {{114.6f, 198.4f, 180.0f}, {110.0f, 198.4f, 180.0f}, {100.0f, 190.0f, 170.0f}};
    return ghost;
}
