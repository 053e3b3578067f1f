#pragma once

#include <cstddef>
#include <string>

// Why a map is refused, in the few words the title screen has room for under its name: the
// reason's first clause (up to its first ":" or ";"), in capitals, quotes and apostrophes left
// out and every other character the pixel font lacks a space, in at most two lines of
// maxRefusalLineLength cells joined by '\n', cut at a word. The whole reason goes to standard error.
constexpr size_t maxRefusalLineLength = 30;
constexpr size_t maxRefusalLines = 2;
std::string ShortRefusal(const std::string &reason);
