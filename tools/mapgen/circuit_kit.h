#pragma once

#include <string>

// The kit an author paints a new circuit with in Tiled: a tileset whose every tile already
// carries its surface, and a small ordered circuit on it to copy and paint over.
//
// Writes FOLDER/kit.png, FOLDER/kit.tsx and FOLDER/circuit-template.tmx; false when a write fails.
bool WriteCircuitKit(const std::string &folder);
