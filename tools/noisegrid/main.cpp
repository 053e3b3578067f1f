// Writes the race ground's shades, as GenerateNoiseGrid makes them with libnoise, as a list of
// bytes for a C++ initialiser: the page's build, which has no libnoise, compiles them in.
//   zorvants-noisegrid <file>
#include <cstdio>
#include <string>

#include "common/file_output.h"
#include "race/noise_ground.h"

int main(int argc, char *argv[])
{
    if (argc != 2)
    {
        std::fputs("usage: zorvants-noisegrid <file>\n", stderr);
        return 2;
    }
    NoiseGrid grid = {{}, raceGroundSeed};
    GenerateNoiseGrid(grid);
    std::string text;
    text.reserve(grid.shades.size() * 4);
    for (size_t i = 0; i < grid.shades.size(); i++)
    {
        text += std::to_string(grid.shades[i]);
        text += ((i + 1) % NoiseGrid::size == 0) ? ",\n" : ",";
    }
    if (!WriteWholeFile(argv[1], text))
    {
        std::fprintf(stderr, "zorvants-noisegrid: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
