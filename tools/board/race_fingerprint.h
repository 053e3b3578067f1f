#pragma once

#include <string>
#include <string_view>

// What tells one race from another: the SHA-256 of its ghost's frames (each frame's position,
// heading and inputs, from the "frames" line on), in hexadecimal. The lines before them say what
// the frames came to, or how the race started, which a copy of another player's race could
// change without changing the race; so the same frames are the same race, however those lines
// read. A text without a "frames" line is taken whole.
std::string RaceFingerprint(std::string_view ghostText);
