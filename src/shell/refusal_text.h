#pragma once

#include <cstddef>
#include <string>

// Why a map is refused, in the few words the title screen has room for under its name: what is
// wrong in a word or three ("NOT A MAP", "TILESET MISSING", "BAD TARGET TIME"...), for the
// reasons the readers give, with a detail on a second line where one helps (the byte where the
// XML breaks, why a file cannot be read); for any other reason, its first clause (up to its first
// ":" or ";"), the map reader's own where it names the map reader. In capitals, quotes and
// apostrophes left out and every other character the pixel font lacks a space, in at most two
// lines of maxRefusalLineLength cells joined by '\n', cut at a word. The whole reason goes to
// standard error.
constexpr size_t maxRefusalLineLength = 30;
constexpr size_t maxRefusalLines = 2;
std::string ShortRefusal(const std::string &reason);
