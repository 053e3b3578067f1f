/*
 * Turns the bodies of a board's answers into typed values or none. Each reader parses the body
 * with ReadBoardJson, looks its members up by name and checks their kinds and ranges before a
 * value leaves. A missing or wrong required member voids the answer, while a malformed racer only
 * leaves that racer blank in a standing.
 */
#include "shell/board_answers.h"

#include <limits>

#include "save/board_values.h"
#include "shell/board_json.h"

namespace
{
constexpr size_t longestReason = 160;

// A whole number of the object that fits 32 bits and is at least `least`.
bool TakeNumber(const JsonValue &object, std::string_view name, int64_t least, int32_t &number)
{
    // `number` is written only on success. 1.0 fails as not integral, and 2147483648 fails as one
    // past the largest int32_t.
    const JsonValue *value = object.Find(name);
    if (value == nullptr || value->kind != JsonValue::Kind::Number || !value->integral ||
        value->integer < least || value->integer > std::numeric_limits<int32_t>::max())
    {
        return false;
    }
    number = static_cast<int32_t>(value->integer);
    return true;
}

// A racer of the standing: none for null or anything not one.
BoardRacer RacerOf(const JsonValue *value)
{
    BoardRacer racer;
    if (value == nullptr || value->kind != JsonValue::Kind::Object)
    {
        return racer;
    }
    const JsonValue *name = value->Find("name");
    // Filled apart from `racer`, because TakeNumber may already have set the rank when the time
    // turns out bad; the half-read racer is then dropped.
    BoardRacer read;
    if (name != nullptr && name->kind == JsonValue::Kind::String && IsBoardName(name->text) &&
        TakeNumber(*value, "rank", 1, read.rank) && TakeNumber(*value, "time", 0, read.time))
    {
        read.name = name->text;
        return read;
    }
    return racer;
}
} // namespace

std::optional<SignedUp> ReadSignUpAnswer(std::string_view body)
{
    const std::optional<JsonValue> answer = ReadBoardJson(body);
    if (!answer)
    {
        return std::nullopt;
    }
    const JsonValue *player = answer->Find("player");
    const JsonValue *token = answer->Find("token");
    // Checked here and not by TakeNumber, since a player's number may use all 64 bits.
    if (player == nullptr || player->kind != JsonValue::Kind::Number || !player->integral ||
        player->integer < 1 || token == nullptr || token->kind != JsonValue::Kind::String ||
        !IsBoardToken(token->text))
    {
        return std::nullopt;
    }
    return SignedUp{player->integer, token->text};
}

std::optional<RaceRanked> ReadRaceAnswer(std::string_view body)
{
    const std::optional<JsonValue> answer = ReadBoardJson(body);
    RaceRanked race;
    if (!answer || !TakeNumber(*answer, "time", 0, race.time) || !TakeNumber(*answer, "rank", 1, race.rank) ||
        !TakeNumber(*answer, "best", 0, race.best))
    {
        return std::nullopt;
    }
    return race;
}

std::optional<BoardStanding> ReadStandingAnswer(std::string_view body)
{
    const std::optional<JsonValue> answer = ReadBoardJson(body);
    BoardStanding standing;
    // Only `ranked` is required: a circuit without races can answer 0 and null racers, and still
    // counts as answered.
    if (!answer || !TakeNumber(*answer, "ranked", 0, standing.ranked))
    {
        return std::nullopt;
    }
    standing.answered = true;
    standing.record = RacerOf(answer->Find("record"));
    standing.player = RacerOf(answer->Find("player"));
    standing.above = RacerOf(answer->Find("above"));
    return standing;
}

std::string BoardReason(std::string_view body)
{
    const std::optional<JsonValue> answer = ReadBoardJson(body);
    const JsonValue *error = answer ? answer->Find("error") : nullptr;
    std::string reason;
    if (error != nullptr && error->kind == JsonValue::Kind::String)
    {
        for (const char c : error->text)
        {
            if (reason.size() == longestReason)
            {
                break;
            }
            reason += (c >= ' ' && c <= '~') ? c : '?';
        }
    }
    return reason.empty() ? "no reason given" : reason;
}

// At depth 1 `circuits` keeps its kind but loses its items, and those do not count towards
// maxBoardJsonValues, so a list of 5000 circuits still passes.
bool IsCircuitList(std::string_view body)
{
    // The list itself may be long: only the top object's members are kept.
    const std::optional<JsonValue> answer = ReadBoardJson(body, 1);
    const JsonValue *circuits = answer ? answer->Find("circuits") : nullptr;
    return circuits != nullptr && circuits->kind == JsonValue::Kind::Array;
}
