// The board of times' answers, as the session reads each kind from whatever a board sends: what
// reads as an answer holds only what the game takes from a board (names in the board's form,
// ranks from 1, a token that fits a header line), and a refusal's reason is one printable line.
#include <cstdlib>
#include <string>

#include "fuzz_target.h"
#include "save/board_values.h"
#include "shell/board_answers.h"
#include "shell/board_json.h"

namespace
{
void CheckRacer(const BoardRacer &racer)
{
    const bool none = racer.rank == 0 && racer.name.empty() && racer.time == 0;
    if (!none && (racer.rank < 1 || racer.time < 0 || !IsBoardName(racer.name)))
    {
        std::abort();
    }
}

// The values kept stay within their bound, however deep the text.
size_t CountValues(const JsonValue &value)
{
    size_t count = 1;
    for (const JsonValue &item : value.items)
    {
        count += CountValues(item);
    }
    for (const JsonValue &member : value.values)
    {
        count += CountValues(member);
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string body(reinterpret_cast<const char *>(data), size);
    if (const std::optional<JsonValue> value = ReadBoardJson(body);
        value && CountValues(*value) > maxBoardJsonValues)
    {
        std::abort();
    }
    if (const std::optional<SignedUp> signedUp = ReadSignUpAnswer(body);
        signedUp && (signedUp->player < 1 || !IsBoardToken(signedUp->token)))
    {
        std::abort();
    }
    if (const std::optional<RaceRanked> race = ReadRaceAnswer(body);
        race && (race->rank < 1 || race->time < 0 || race->best < 0))
    {
        std::abort();
    }
    if (const std::optional<BoardStanding> standing = ReadStandingAnswer(body))
    {
        if (!standing->answered || standing->ranked < 0)
        {
            std::abort();
        }
        CheckRacer(standing->record);
        CheckRacer(standing->player);
        CheckRacer(standing->above);
    }
    const std::string reason = BoardReason(body);
    if (reason.empty() || reason.size() > 160)
    {
        std::abort();
    }
    for (const char c : reason)
    {
        if (c < ' ' || c > '~')
        {
            std::abort();
        }
    }
    IsCircuitList(body);
    return 0;
}
