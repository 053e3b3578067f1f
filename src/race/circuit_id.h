#pragma once

#include <string>

#include "race/circuit.h"
#include "tiled/map_surfaces.h"

// A circuit is known by its race layout, not by its file: the id is a hash of the checkpoints,
// the finish, the start and its heading as the circuit reader reads them, written as 16 small
// hexadecimal digits. Renaming or moving a map keeps its records; moving a checkpoint starts
// new ones.
std::string CircuitId(const Circuit &circuit);

// The circuit's surfaceLayout from the map's surfaces: none when nothing differs from road.
void TakeSurfaceLayout(Circuit &circuit, const RayTiled::MapSurfaces &surfaces);

// The name the title screen shows: capitals, with a space for each character the pixel font
// lacks, at most maxCircuitTitleLength characters.
constexpr size_t maxCircuitTitleLength = 20;
std::string CircuitTitle(const std::string &name);

// The name a circuit goes by when its map gives none: the file name without ".tmx".
std::string CircuitFileTitle(const std::string &path);
