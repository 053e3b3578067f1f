#include "save/circuit_records.h"

#include <algorithm>

#include "state/game_state.h"

CircuitKeys raceKeys;

namespace
{
const char *const ghostShownKey = "ghost";

// How each of a circuit's records meets another of the same key: a best score never goes down,
// a best time never goes up.
constexpr SaveMerge scoreMerge = SaveMerge::KeepGreater;
constexpr SaveMerge timeMerge = SaveMerge::KeepSmaller;

void WriteTakenOverScore(const CircuitKeys &keys, int32_t score)
{
    SaveRecords({{keys.score, score, scoreMerge}});
}

// The game state's records under raceKeys; a time once a race on the circuit has finished.
std::vector<SaveRecord> BestRecords()
{
    std::vector<SaveRecord> records = {{raceKeys.score, game.bestScore, scoreMerge}};
    if (!raceKeys.time.empty() && game.bestTime > 0)
    {
        records.push_back({raceKeys.time, game.bestTime, timeMerge});
    }
    return records;
}
} // namespace

CircuitBests MergeBests(const CircuitBests &kept, const CircuitBests &other)
{
    return {MergedValue(scoreMerge, kept.score, other.score), MergedValue(timeMerge, kept.time, other.time)};
}

CircuitBests ReadCircuitRecords(const CircuitKeys &keys)
{
    const std::vector<std::optional<int32_t>> saved = SaveFindInts({keys.score, keys.time, keys.legacyScore});
    CircuitBests bests;
    bests.score = saved[0].value_or(0);
    bests.time = saved[1].value_or(0) > 0 ? *saved[1] : 0;
    if (!saved[0] && saved[2])
    {
        bests.score = *saved[2];
        WriteTakenOverScore(keys, bests.score);
    }
    return bests;
}

int32_t TakeOverLegacyScore(const CircuitKeys &keys, int32_t score)
{
    const std::vector<std::optional<int32_t>> saved = SaveFindInts({keys.score, keys.legacyScore});
    if (saved[0] || !saved[1])
    {
        return score;
    }
    const int32_t taken = std::max(score, *saved[1]);
    WriteTakenOverScore(keys, taken);
    return taken;
}

void LoadBestScore()
{
    // A value that does not decode is no score at all: it must not become the best score.
    // The line is rewritten well-formed at shutdown. The same goes for a time, and a time of
    // 0 or less is none.
    const std::vector<std::optional<int32_t>> saved = SaveFindInts({raceKeys.score, raceKeys.time});
    if (saved[0].value_or(0) != 0)
    {
        game.bestScore = *saved[0];
    }
    if (!raceKeys.time.empty() && saved[1].value_or(0) > 0)
    {
        game.bestTime = *saved[1];
    }
}

void SaveBestScore()
{
    SaveRecords(BestRecords());
}

std::vector<SaveRecord> RaceRecords(std::optional<uint32_t> choice)
{
    std::vector<SaveRecord> records = BestRecords();
    if (choice)
    {
        records.push_back({chosenCircuitKey, static_cast<int32_t>(*choice), SaveMerge::Replace});
    }
    return records;
}

void SaveRaceRecords(std::optional<uint32_t> choice)
{
    if (game.saveEnabled)
    {
        SaveRecords(RaceRecords(choice));
    }
}

std::optional<uint32_t> ReadChosenCircuit()
{
    const std::optional<int32_t> saved = SaveFindInts({chosenCircuitKey})[0];
    if (!saved)
    {
        return std::nullopt;
    }
    return static_cast<uint32_t>(*saved);
}

void SaveChosenCircuit(uint32_t bits)
{
    if (game.saveEnabled)
    {
        SaveRecords({{chosenCircuitKey, static_cast<int32_t>(bits), SaveMerge::Replace}});
    }
}

std::optional<bool> ReadGhostShown()
{
    // A line whose value does not decode reads as the largest integer, and shows the ghost.
    if (!SaveHasKey(ghostShownKey))
    {
        return std::nullopt;
    }
    return SaveGetInt(ghostShownKey) != 0;
}

void SaveGhostShown(bool shown)
{
    if (game.saveEnabled)
    {
        SaveSetInt(ghostShownKey, shown ? 1 : 0);
    }
}
