#pragma once

#include <string>
#include <vector>

#include "race/circuit.h"
#include "tiled/map_surfaces.h"

// A description of the loaded map as one JSON object, for checking maps without the game.
namespace RayTiled
{

// What the report tells beside what the reader read.
struct MapReportExtras
{
    std::vector<std::string> warnings;
    // The value of the key "circuit" (CircuitJson); empty for a report without that key.
    std::string circuit;
};

// The tilesets (in ascending first gid) and layers (in order) of the map, with loaded as
// the load's result, then the warnings and the circuit. Ends with a line break.
std::string MapReportJson(bool loaded, const MapReportExtras &extras = {});

// The circuit as an object: the id its records follow, the name the title screen shows, the
// target time its author set in seconds and the medals' times in seconds (null without a target),
// whether the checkpoints count in order, then its points in race coordinates, checkpoints in the
// order of their numbers: {"id", "name", "targetTime", "medals": {"author", "gold", "silver",
// "bronze"}, "ordered", "start": {"x", "y", "heading"}, "checkpoints": [{"name", "x", "y"}, ...],
// "finish": {"x", "y"}}; or {"error": reason}
// for a circuit that was not read. A circuit read ends with "surfaces": the map's surface and
// outside, and how many of the map's cells are of each surface:
// {"map", "outside", "road", "grass", "sand", "ice", "wall"}.
std::string CircuitJson(bool read, const Circuit &circuit, const std::string &reason,
                        const MapSurfaces &surfaces);

} // namespace RayTiled
