#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "state/game_state.h"

// A circuit's best race, kept to be raced again: a text file players can share, one per circuit,
// "ghosts/<circuit id>.ghost" beside the save file.
//
//   zorvants ghost 1
//   circuit <id>
//   time <race time in hundredths of a second>
//   laps <first> <second> <third>
//   hits <race clock at each checkpoint or finish hit, in hundredths, in order>
//   frames <n>
//   <x> <y> <heading>       n lines, one per race frame, two decimals
//
// Lines end in LF alone and numbers are written as in the C locale, whatever the player's. The
// numbers must be a race the frames can have made: three laps, each ending at a hit, every lap as
// many hits, and a clock no faster than the frames allow.

// The truck at one race frame: its race position and its heading in degrees.
struct GhostFrame
{
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
};

struct Ghost
{
    std::string circuitId;
    int32_t time = 0; // hundredths of a second
    std::array<int32_t, 3> laps = {};
    std::vector<int32_t> hits; // hundredths, in the order they came
    std::vector<GhostFrame> frames;
};

// One hour of race frames at the game's pace: the longest ghost the game races.
constexpr size_t maxGhostFrames = size_t{60} * 60 * GameState::framesPerSecond;
// Three laps through the most checkpoints a circuit has come to a few dozen hits; many more is
// no race.
constexpr size_t maxGhostHits = 1000;
// The longest file such a ghost makes: every number at its widest (a sign, nine digits, two
// decimals), with room for the header. A larger file is refused before it is read.
constexpr size_t maxGhostFileBytes = size_t{4} << 20;

// Where the circuit's ghost is kept: the folder "ghosts" beside the save file.
std::string GhostFilePath(const std::string &circuitId);

// The ghost as its file holds it.
std::string GhostText(const Ghost &ghost);

// Reads a ghost file's text for the circuit. False, with why in a few words in reason, when the
// text is no ghost the game can race: damaged, truncated, for another circuit, longer than an
// hour, of another version, or with times or hits its frames cannot have made. Bounded by the
// text's size, which the file's reader caps before reading.
bool ParseGhost(const std::string &text, const std::string &circuitId, Ghost &ghost, std::string &reason);

enum class GhostRead
{
    // No file there: the circuit has no ghost yet.
    Missing,
    Loaded,
    // A file that cannot be read, or is no ghost of the circuit; reason says why.
    Refused,
    // A ghost of a version of the game this one does not know: not raced, and never written over,
    // as it may be a later game's.
    OtherVersion,
};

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
