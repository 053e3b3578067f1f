#pragma once

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "tiled/map_model.h"

// Reading of a map's object groups; the objects are kept as data and never drawn.
namespace RayTiled
{

// Appends one ObjectLayer, with every object of the group, to the target's layers. Never fails.
bool ReadObjectGroup(pugi::xml_node group, TiledMap &target);

// The pieces between separators: n separators give n + 1 pieces, empty ones included.
std::vector<std::string> SplitText(const std::string &text, char separator);

} // namespace RayTiled
