// The TMX reader on a map and its separate tilesets, all from the input: the map text, then a
// NUL byte, then the text every separate tileset of the map reads (without a NUL byte, no
// tileset file exists). Nothing touches files or the GPU: the texts come through the reader's
// text hook and no picture is loaded. The map check's report then walks what was read, with its
// warnings on the XML the reader parsed and the circuit, read from the map file as the reader parsed it. A
// load that fails must say why.
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "mapcheck/map_report.h"
#include "mapcheck/map_warnings.h"
#include "race/circuit_reader.h"
#include "tiled/map_model.h"
#include "tiled/tmx_reader.h"
#include "tiled/tmx_reader_testing.h"

namespace
{
const std::string mapPath = "fuzz/map.tmx";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t separator = input.find('\0');
    const std::string mapText = input.substr(0, separator);
    const bool hasTileset = separator != std::string::npos;
    const std::string tilesetText = hasTileset ? input.substr(separator + 1) : std::string();

    const SeamGuard files = RayTiled::SetFileTextReader(
        [&](const std::string &path, std::string &text)
        {
            if (path == mapPath)
            {
                text = mapText;
                return true;
            }
            text = tilesetText;
            return hasTileset;
        });
    RayTiled::XmlFile mapFile;
    const RayTiled::MapLoad load = RayTiled::ReadMapFile(mapPath, {}, &mapFile);
    if (load.loaded == !load.failure.empty())
    {
        std::abort(); // a load that fails must say why, and one that loads must not
    }
    RayTiled::MapReportExtras extras;
    extras.warnings = RayTiled::MapWarnings(mapPath, mapFile, RayTiled::tiledMap, {});
    Circuit circuit;
    std::string reason;
    const bool read =
        ReadCircuitFromFile(mapPath, mapFile, RayTiled::tiledMap.surfaces, load.failure, circuit, reason);
    extras.circuit = RayTiled::CircuitJson(read, circuit, reason, RayTiled::tiledMap.surfaces);
    if (read)
    {
        RayTiled::CircuitSurfaceWarnings(circuit, RayTiled::tiledMap.surfaces);
    }
    RayTiled::MapReportJson(load.loaded, extras);
    RayTiled::ClearMap();
    return 0;
}
