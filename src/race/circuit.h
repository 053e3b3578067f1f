#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "race/medals.h"
#include "raylib.h"
#include "save/circuit_records.h"

// One checkpoint of a circuit, in the coordinates of the truck's position, with the name the
// circuit's map gives it.
struct CircuitCheckpoint
{
    std::string name;
    Vector2 position = {0.0f, 0.0f};
};

// Where a race is driven: its checkpoints, finish and start in the coordinates of the truck's
// position, the map drawn under it and the save file's keys of its records.
struct Circuit
{
    std::string name;    // the map's file name, shown in the debug view
    std::string mapPath; // read when a race starts, with its tilesets and pictures from its folder
    std::string id;      // the hash of its layout, which its records follow
    std::string title;   // shown on the title screen
    CircuitKeys keys;    // the save file's keys of its records
    std::optional<float> targetTime;            // seconds, when the map's author set one
    std::optional<Medals> medals;               // with the target time, and only with it
    std::vector<CircuitCheckpoint> checkpoints; // in the order of their numbers
    bool ordered = false;                       // the checkpoints count only in that order, cp1 first
    Vector2 finish = {0.0f, 0.0f};
    Vector2 start = {0.0f, 0.0f};
    float startHeading = 0.0f; // degrees
    // A hash of which of the map's cells are which surface, when any differs from road; its id
    // covers it then, so repainting the ground starts new records, and a map without surfaces
    // keeps the id of its points alone.
    std::optional<uint64_t> surfaceLayout;
};

// The file name of a map path, the part after its last "/": the name of a circuit.
std::string MapFileName(const std::string &path);

// Fills the circuit's id from its layout, and the save file's keys of its records: any map of the
// shipped circuit's layout keeps the shipped circuit's.
void KeyCircuitRecords(Circuit &circuit, bool shipped);

// The shipped circuit: the race's fixed points and the game's own map.
Circuit ShippedCircuit();

// The race's own fixed points alone: the layout of the shipped circuit.
Circuit ShippedLayout();

// Makes the circuit the race's; the best score and best time are read and written under its keys
// (raceKeys) from now on.
void UseCircuit(const Circuit &circuit);
