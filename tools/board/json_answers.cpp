/*
 * Builds each answer as a JSON value and writes it out through Dump, so bad bytes are treated
 * alike in all of them. Times go out as whole hundredths, and a missing racer or record is written
 * as null with its key kept.
 */
#include "board/json_answers.h"

#include <nlohmann/json.hpp>

namespace
{
// Text that is not UTF-8 is written with U+FFFD in place of its bad bytes rather than refused.
std::string Dump(const nlohmann::json &answer)
{
    // The -1 keeps the answer on one line, and false leaves characters beyond ASCII as UTF-8
    // instead of escaping them.
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json Racer(const std::optional<BoardEntry> &entry)
{
    if (!entry)
    {
        return nullptr;
    }
    return {{"rank", entry->rank}, {"name", entry->name}, {"time", entry->timeHundredths}};
}
} // namespace

std::string ErrorAnswer(const std::string &reason)
{
    return Dump({{"error", reason}});
}

std::string PlayerAnswer(int64_t player, const std::string &token)
{
    return Dump({{"player", player}, {"token", token}});
}

std::string CircuitAnswer(const std::string &id, const std::string &name)
{
    return Dump({{"id", id}, {"name", name}});
}

std::string RaceAnswer(int32_t timeHundredths, const RaceStanding &standing)
{
    // The two times can differ: a race of 6210 by a player whose best is 6100 answers time 6210
    // and best 6100.
    return Dump({{"time", timeHundredths}, {"rank", standing.rank}, {"best", standing.bestHundredths}});
}

std::string BoardAnswer(const std::vector<BoardEntry> &entries)
{
    // Made an array from the start, so a board without entries answers [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (const BoardEntry &entry : entries)
    {
        list.push_back({{"rank", entry.rank},
                        {"name", entry.name},
                        {"time", entry.timeHundredths},
                        {"date", entry.date}});
    }
    return Dump({{"entries", list}});
}

std::string CircuitsAnswer(const std::vector<CircuitSummary> &circuits)
{
    nlohmann::json list = nlohmann::json::array();
    for (const CircuitSummary &circuit : circuits)
    {
        // Record and holder stay null unless there is a record, so the default time of 0 is never
        // sent as one.
        nlohmann::json item = {
            {"id", circuit.id}, {"name", circuit.name}, {"record", nullptr}, {"holder", nullptr}};
        if (circuit.hasRecord)
        {
            item["record"] = circuit.recordHundredths;
            item["holder"] = circuit.holder;
        }
        list.push_back(item);
    }
    return Dump({{"circuits", list}});
}

std::string StandingAnswer(const CircuitStanding &standing)
{
    return Dump({{"ranked", standing.ranked},
                 {"record", Racer(standing.record)},
                 {"player", Racer(standing.player)},
                 {"above", Racer(standing.above)}});
}
