#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "state/board_state.h"

// The board of times' answers as the session takes them. Whatever else an answer holds, or
// however it is malformed, reads as no answer of its kind; a name that is not in the board's
// form (3 to 10 of A-Z and 0-9) reads as no racer.

struct SignedUp
{
    int64_t player = 0;
    std::string token;
};
std::optional<SignedUp> ReadSignUpAnswer(std::string_view body);

struct RaceRanked
{
    int32_t time = 0; // the race's, in hundredths
    int32_t rank = 0; // the player's best's on the circuit
    int32_t best = 0;
};
std::optional<RaceRanked> ReadRaceAnswer(std::string_view body);

// The standing of a circuit (answered set).
std::optional<BoardStanding> ReadStandingAnswer(std::string_view body);

// The board's reason of a refusal, in printable ASCII and at most a line of the message log;
// "no reason given" when it gave none.
std::string BoardReason(std::string_view body);

// Whether the answer is a board's list of circuits: a page served by a board finds it so.
bool IsCircuitList(std::string_view body);
