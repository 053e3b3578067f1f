#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/game_state.h"

// A circuit's best race as text players can share: the form of a ghost file.
//
//   zorvants ghost 2
//   circuit <id>
//   time <race time in hundredths of a second>
//   laps <first> <second> <third>
//   hits <race clock at each checkpoint or finish hit, in hundredths, in order>
//   start <frame counter at the first race frame> <boost held as the start count ended: 0 or 1>
//   frames <n>
//   <x> <y> <heading> <inputs>       n lines, one per race frame, two decimals
//
// The inputs are what the driving read in that frame: "u" when the window had no focus (nothing
// read, the truck not driven), else the letters of the actions held, in this order, "a"
// accelerate, "b" brake, "l" steer left, "r" steer right, "x" boost, then "p" when the pause
// was pressed, with the frames the pause lasted and an "x" when the boost was held on the frame
// that ended it; "-" for none of them. Version 1 has neither the start line nor the inputs.
//
// Lines end in LF alone and numbers are written as in the C locale, whatever the player's. The
// numbers must be a race the frames can have made: three laps, each ending at a hit, every lap as
// many hits, and a clock no faster than the frames allow.

// What the driving read in one race frame.
struct FrameInputs
{
    // The window had the focus: without it nothing is read and the truck is not driven.
    bool focused = true;
    bool accelerate = false;
    bool brake = false;
    bool steerLeft = false;
    bool steerRight = false;
    bool boost = false;
    // The pause was pressed in this frame: the race stood still for pausedFrames frames after
    // it, and boostAtResume is the boost on the frame that ended the pause.
    bool pause = false;
    int32_t pausedFrames = 0;
    bool boostAtResume = false;

    bool operator==(const FrameInputs &) const = default;
};

// The truck at one race frame: its race position and its heading in degrees.
struct GhostFrame
{
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
};

// The versions the game reads; it writes the last.
constexpr int32_t ghostVersionWithoutInputs = 1;
constexpr int32_t ghostVersion = 2;

struct Ghost
{
    int32_t version = ghostVersion;
    std::string circuitId;
    int32_t time = 0; // hundredths of a second
    std::array<int32_t, 3> laps = {};
    std::vector<int32_t> hits; // hundredths, in the order they came
    // The frame counter at the first race frame, and the boost as the start count ended
    // (version 2).
    int32_t startFrameCounter = 0;
    bool boostAtStart = false;
    std::vector<GhostFrame> frames;
    // What each frame read, one for each of the frames in version 2; none in version 1.
    std::vector<FrameInputs> inputs;
};

// A pause is counted up to this many frames (some 16 months); the clock of a race paused longer
// is not kept to the frame.
constexpr int32_t maxGhostPausedFrames = 999999999;

// One hour of race frames at the game's pace: the longest ghost the game races.
constexpr size_t maxGhostFrames = size_t{60} * 60 * GameState::framesPerSecond;
// Three laps through the most checkpoints a circuit has come to a few dozen hits; many more is
// no race.
constexpr size_t maxGhostHits = 1000;
// The longest file such a ghost makes: every number at its widest (a sign, nine digits, two
// decimals) and every frame's inputs at their longest, with room for the header. A larger file
// is refused before it is read.
constexpr size_t maxGhostFileBytes = size_t{6} << 20;

// The ghost as its file holds it, in its version (a frame without its inputs read none).
std::string GhostText(const Ghost &ghost);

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

// Reads a ghost's text for the circuit, of version 1 or 2. Refused, with why in a few words in
// reason, when the text is no ghost the game can race: damaged, truncated, for another circuit,
// longer than an hour, or with times or hits its frames cannot have made; OtherVersion for a
// version this game does not know. Bounded by the text's size, which is capped before reading.
GhostRead ParseGhostText(std::string_view text, const std::string &circuitId, Ghost &ghost,
                         std::string &reason);
// ParseGhostText, read as loaded or not.
bool ParseGhost(std::string_view text, const std::string &circuitId, Ghost &ghost, std::string &reason);

// A position or heading as a ghost keeps it: written with two decimals and read back.
float GhostDecimal(float value);
