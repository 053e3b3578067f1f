#pragma once

#include <string>
#include <vector>

#include "raylib.h"

// One checkpoint of a circuit, in the coordinates of the truck's position, with the name the
// circuit's map gives it.
struct CircuitCheckpoint
{
    std::string name;
    Vector2 position = {0.0f, 0.0f};
};

// Where a race is driven: its checkpoints, finish and start in the coordinates of the truck's
// position, the map drawn under it and the save file's key of its best score.
struct Circuit
{
    std::string name;     // the map's file name, shown in the debug view
    std::string mapPath;  // read at start-up, with its tilesets and pictures from its folder
    std::string scoreKey; // the save file's key of the circuit's best score
    std::vector<CircuitCheckpoint> checkpoints; // in the order of their numbers
    Vector2 finish = {0.0f, 0.0f};
    Vector2 start = {0.0f, 0.0f};
    float startHeading = 0.0f; // degrees
};

// The file name of a map path, the part after its last "/": the name of a circuit.
std::string MapFileName(const std::string &path);

// The shipped circuit: the race's fixed points and the game's own map, whose best score is
// the save file's "score".
Circuit ShippedCircuit();

// The circuit the race is driven on: the shipped one unless another was chosen at start-up.
extern Circuit raceCircuit;

// Makes the circuit the race's; the best score is read and written under its key from now on.
void UseCircuit(const Circuit &circuit);
