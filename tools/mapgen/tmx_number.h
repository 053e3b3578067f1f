#pragma once

#include <string>

// A number as the maps the generator writes give it: as short as it can be ("%g"), so whole
// numbers have no decimals, as Tiled writes them.
std::string TmxNumber(float value);
