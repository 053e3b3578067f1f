#pragma once

#include <string>

#include <pugixml.hpp>

#include "race/circuit.h"
#include "tiled/tmx_reader.h"

// Reading a circuit from a Tiled map. The map's object group "checkpoints" holds the ellipses
// cp1, cp2, ... (up to cp16, numbered without gaps) and "finish", whose centres are the
// checkpoints and the finish, and the point "start", with the float property "heading" in
// degrees (180 when it has none), taken into [0, 360). A map pixel (x, y) is the race position
// (256 - x, 240 - y).

constexpr int maxCircuitCheckpoints = 16;

// Reads the circuit of the map file at path (file name and folder as given), with the reader's
// file access, and its surfaces with the map reader's. False, with the reason in one line, when
// the game would refuse to race it;
// mapFailure is why the game's map reader does not load the map (MapLoad's failure), empty
// when it does, which the caller has found out.
bool ReadCircuitFile(const std::string &path, const std::string &mapFailure, Circuit &circuit,
                     std::string &reason);

// ReadCircuitFile on the map file as the map reader left it parsed (ReadMapFile's keptFile),
// without reading it again; mapFailure is that load's failure, surfaces the surfaces it found.
bool ReadCircuitFromFile(const std::string &path, const RayTiled::XmlFile &mapFile,
                         const RayTiled::MapSurfaces &surfaces, const std::string &mapFailure,
                         Circuit &circuit, std::string &reason);

// The checkpoints, finish and start of a parsed map element; the rest of the circuit is left
// as it is. False with the reason when the object group is missing or does not make a circuit.
bool ReadCircuit(pugi::xml_node map, Circuit &circuit, std::string &reason);
