#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "race/circuit.h"
#include "raylib.h"
#include "tiled/map_surfaces.h"

// What is raced on a circuit, and nothing else: its start and heading, its checkpoints and
// finish, whether they count in order, and the surfaces of its map. Everything the circuit's id
// covers is here, so a race can be driven again and checked without the map, its pictures or a
// window. As text, one item a line:
//
//   zorvants layout 1
//   start <x> <y> <heading>
//   ordered <0 or 1>
//   checkpoint <x> <y>                 one line each, in their order
//   finish <x> <y>
//   surfaces <columns> <rows> <tile width> <tile height> <inside> <outside>
//   row <runs>                         one line each, from the top, while cells differ from inside
//   end
//
// Numbers as in the C locale, positions and sizes in the fewest digits that read back as the same
// float. Surfaces are named road, grass, sand, ice, wall; a row's runs are a count and a surface's
// first letter each ("12r3g40w"), as many cells as the row has, the last row given at most.
struct CircuitLayout
{
    Vector2 start = {0.0f, 0.0f};
    float startHeading = 0.0f; // degrees
    std::vector<Vector2> checkpoints;
    Vector2 finish = {0.0f, 0.0f};
    bool ordered = false;
    RayTiled::MapSurfaces surfaces;
};

// A layout's text is refused past this size, and its surfaces past this many cells.
constexpr size_t maxCircuitLayoutBytes = size_t{32} << 20;
constexpr size_t maxCircuitLayoutCells = size_t{1} << 24;

// The layout of a circuit as the game races it, on its map's surfaces.
CircuitLayout CircuitLayoutOf(const Circuit &circuit, const RayTiled::MapSurfaces &surfaces);

// The layout as text: what the map check prints with --layout.
std::string CircuitLayoutText(const CircuitLayout &layout);

// Reads a layout's text. False, with why in one line in reason, when it is no layout; bounded in
// time and memory by maxCircuitLayoutBytes and maxCircuitLayoutCells.
bool ReadCircuitLayout(std::string_view text, CircuitLayout &layout, std::string &reason);

// The circuit's id of the layout: the game's id of the same map.
std::string CircuitLayoutId(const CircuitLayout &layout);
