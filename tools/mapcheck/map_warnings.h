#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "race/circuit.h"
#include "tiled/map_model.h"
#include "tiled/picture_header.h"
#include "tiled/tmx_reader.h"

// Advice for map authors: what a map holds that the game reads otherwise than Tiled shows it,
// or not at all. Each warning is one short sentence naming the map, layer or tileset concerned.
namespace RayTiled
{

// However many a map earns, this many are listed, then one line says how many were left out.
constexpr size_t maxMapWarnings = 64;

// The warnings for the map file at path, which the game's reader read into map, from mapFile, the
// reader's own parse of it (ReadMapFile's keptFile): what the XML holds that the reader leaves
// out. Its separate tilesets are read again with the reader's file access; pictures holds the
// header of every picture the reader asked for. None for a file that did not parse.
std::vector<std::string> MapWarnings(const std::string &path, const XmlFile &mapFile, const TiledMap &map,
                                     const PictureHeaders &pictures);

// The warnings about where the circuit lies on the map's surfaces: a start on a wall, and a
// checkpoint or the finish with walls wherever the truck would reach it.
std::vector<std::string> CircuitSurfaceWarnings(const Circuit &circuit, const MapSurfaces &surfaces);

// The same, reading the map file again.
std::vector<std::string> MapWarnings(const std::string &path, const TiledMap &map,
                                     const PictureHeaders &pictures);

} // namespace RayTiled
