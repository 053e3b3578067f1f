#pragma once

#include <string>
#include <vector>

#include "board/board_store.h"

// The board's answers as JSON text. Every name and reason is written by the JSON library, so
// whatever a player or a layout put in them arrives as text, never as markup or structure.
std::string ErrorAnswer(const std::string &reason);
std::string PlayerAnswer(int64_t player, const std::string &token);
std::string CircuitAnswer(const std::string &id, const std::string &name);
std::string RaceAnswer(int32_t timeHundredths, const RaceStanding &standing);
std::string BoardAnswer(const std::vector<BoardEntry> &entries);
std::string CircuitsAnswer(const std::vector<CircuitSummary> &circuits);
std::string StandingAnswer(const CircuitStanding &standing);
