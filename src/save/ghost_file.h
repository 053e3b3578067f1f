#pragma once

#include <string>

#include "save/ghost_text.h"

// A circuit's best race, kept to be raced again: a text file players can share, one per circuit,
// "ghosts/<circuit id>.ghost" beside the save file, in the form of save/ghost_text.h.

// Where the circuit's ghost is kept: the folder "ghosts" beside the save file.
std::string GhostFilePath(const std::string &circuitId);

// Reads the circuit's ghost file, with its symbolic links followed, never more than
// maxGhostFileBytes of it.
GhostRead ReadGhostFile(const std::string &path, const std::string &circuitId, Ghost &ghost,
                        std::string &reason);

enum class GhostWrite
{
    // The file holds the new ghost.
    Written,
    // The file held no ghost the game races (damaged, cut short, another circuit's, a race its
    // frames cannot have made) and now holds the new one; reason says what was wrong with it.
    ReplacedRefused,
    // The file already holds a ghost of the circuit at least as fast: left as it is.
    SlowerKept,
    // The new ghost could not be written, or the file holds a ghost of another version; reason
    // says why. Whatever the file held stays.
    Failed,
};

// Keeps the ghost in the file unless the file holds a ghost of its circuit that is at least as
// fast, or a ghost of another version. The folder is made when missing; the file is written as
// the save is, whole or not at all, through symbolic links, and never over a file that cannot be
// read.
GhostWrite WriteGhostIfFaster(const std::string &path, const Ghost &ghost, std::string &reason);
