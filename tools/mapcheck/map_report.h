#pragma once

#include <string>

// A description of the loaded map as one JSON object, for checking maps without the game.
namespace RayTiled
{

// The tilesets (in ascending first gid) and layers (in order) of the map, with loaded as
// the load's result. Ends with a line break.
std::string MapReportJson(bool loaded);

} // namespace RayTiled
