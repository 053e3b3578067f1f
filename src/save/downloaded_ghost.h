#pragma once

#include <cstdint>
#include <string>

// A ghost a board of times sent, kept among the ghosts under the board's name for it:
// ghosts/<circuit id>.<NAME>.ghost, NAME a name in the board's form.
std::string DownloadedGhostPath(const std::string &circuitId, const std::string &name);

enum class DownloadKept
{
    Kept,
    // No ghost the game races (damaged, cut short, another circuit's); reason says why.
    Refused,
    // A ghost, but not of the time asked for: the board's ranks have moved since.
    OtherTime,
    Failed, // it could not be written; reason says why
};

// Keeps the text in the file, in place of what it held, once it reads as a ghost of the circuit
// the game races, of that time. Anything but Kept leaves the file as it was.
DownloadKept KeepDownloadedGhost(const std::string &path, const std::string &circuitId,
                                 const std::string &text, int32_t time, std::string &reason);
