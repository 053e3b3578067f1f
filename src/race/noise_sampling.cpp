#include "race/noise_ground.h"

#include <libnoise/noise.h>

// The ground's shades sampled from libnoise's Perlin noise. A build without libnoise takes the
// same shades from a table this function wrote (tools/noisegrid).
namespace
{
constexpr float samplingStep = 0.05f;

noise::module::Perlin perlin;
} // namespace

void GenerateNoiseGrid(NoiseGrid &grid)
{
    perlin.SetFrequency(1.0);
    perlin.SetPersistence(0.5);
    perlin.SetOctaveCount(6);
    perlin.SetLacunarity(2.0);
    perlin.SetSeed(grid.seed);

    for (int row = 0; row < NoiseGrid::size; row++)
    {
        for (int column = 0; column < NoiseGrid::size; column++)
        {
            float x = static_cast<float>(column) * samplingStep;
            float y = static_cast<float>(row) * samplingStep;
            float value = static_cast<float>(perlin.GetValue(x, y, 0.0));
            float scaled = static_cast<float>((static_cast<double>(value) + 1.0) * 127.5);
            int level = static_cast<int>(scaled);
            // Noise just outside [-1, 1] wraps round instead of being clamped.
            grid.shades[row * NoiseGrid::size + column] = static_cast<uint8_t>(level & 0xFF);
        }
    }
}
