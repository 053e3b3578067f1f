#include "race/noise_ground.h"

#include <algorithm>
#include <stdexcept>

// Where libnoise cannot be built (the page), the ground's shades come from the table
// tools/noisegrid wrote with the libnoise build's own GenerateNoiseGrid: the same bytes for the
// race's seed, the only grid the game makes.
namespace
{
const uint8_t raceGroundShades[] = {
#include "noise_grid_shades.inc"
};
static_assert(sizeof(raceGroundShades) == NoiseGrid::size * NoiseGrid::size);
} // namespace

void GenerateNoiseGrid(NoiseGrid &grid)
{
    if (grid.seed != raceGroundSeed)
    {
        throw std::runtime_error("No ground for this seed");
    }
    std::copy(std::begin(raceGroundShades), std::end(raceGroundShades), grid.shades.begin());
}
