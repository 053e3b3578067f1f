#pragma once

#include <string>

// A file of the player's folder: the folder of the save file, where the game keeps all it writes
// (the ghosts, what it keeps of the boards of times).
std::string PlayerFolderPath(const std::string &name);
