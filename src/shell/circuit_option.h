#pragma once

#include <string>

#include "race/circuit.h"
#include "shell/game_options.h"

// The command line's --circuit PATH: the race is driven on the circuit of the Tiled map at
// PATH instead of the shipped one. Its tilesets and pictures are looked up in the map's own
// folder, and its best score is kept under its own key in the save file.
// The exit status of a command line the game refuses, before any window opens.
constexpr int refusedCommandLineStatus = 2;

// Reads the circuit of the map at path by the rules the game races by, needing no window: false,
// with the reason in one line, for a map the game refuses.
bool ReadRaceableCircuit(const std::string &path, Circuit &circuit, std::string &reason);

// A path as one line of a message, whatever bytes it holds.
std::string PrintablePath(const std::string &path);

// Reads the circuit of the map at path, lists it and makes it the race's; nothing else is
// touched (no window, no save file). False, with one line naming the file and the reason in
// message, when the game refuses to race it.
bool ChooseCircuit(const std::string &path, std::string &message);

// Chooses the circuit the options name, if any. 0 to go on and run the game; otherwise the exit
// status, once the reason is on standard error.
int ApplyCircuitOption(const GameOptions &options);
