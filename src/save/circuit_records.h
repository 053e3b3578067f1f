#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "save/save_file.h"

// What the save file keeps of the circuits: each circuit's best score and best time under keys of
// its own, the circuit the player chose last, and whether the ghost is shown. Every key is made
// here, and every line of them is read and written here; the race and the shell hand over the
// ids, names and numbers they hold.

// The key of the shipped circuit's best score, the save's only line before circuits of their own.
constexpr const char *shippedScoreKey = "score";

// The save file's keys of one circuit's records.
struct CircuitKeys
{
    // Its best score: "score" for the shipped circuit, "best:" and its id for any other.
    std::string score = shippedScoreKey;
    // Its best race time, in hundredths of a second: "time:" and its id; none is kept while empty.
    std::string time;
    // Where version 1.0.0 kept its best score, "best:" and its map's file name, taken over while
    // the circuit has no score line of its own; empty for the shipped circuit.
    std::string legacyScore;
};

// The keys of the circuit of this id, raced from a map of this file name; the shipped circuit,
// and any map of its layout, keeps its best score under the shipped circuit's key.
CircuitKeys CircuitRecordKeys(const std::string &id, const std::string &fileName, bool shipped);

// The keys the game state's best score and best time are read and written under: those of the
// circuit the race is driven on, set whenever the race takes a circuit; the shipped circuit's
// score alone before.
extern CircuitKeys raceKeys;

// The save file's key of the chosen circuit: the low 32 bits of its id, as the save holds 32-bit
// integers.
constexpr const char *chosenCircuitKey = "circuit";

// The low 32 bits of a circuit id, as the save file remembers the choice.
uint32_t ChoiceBits(const std::string &id);

// What the save keeps of one circuit.
struct CircuitBests
{
    int32_t score = 0;
    // Hundredths of a second; 0 and below are no time, as no race takes none.
    int32_t time = 0;
};

// One circuit's records from two places (two maps of one layout, or a race and the file) as one,
// as the save file merges them: the greater score, and the smaller time of those there are.
CircuitBests MergeBests(const CircuitBests &kept, const CircuitBests &other);

// The records of a circuit as the save file holds them. A circuit without a score line of its
// own takes over the score of its legacy line and writes it under its own key; the old line stays
// for that version.
CircuitBests ReadCircuitRecords(const CircuitKeys &keys);

// The legacy line's score taken over for a circuit whose records were read without it, the one
// chosen at start-up: the greater of it and the score held, written under the circuit's own key.
// The score held, unchanged, when the circuit has a line of its own or no legacy line.
int32_t TakeOverLegacyScore(const CircuitKeys &keys, int32_t score);

// The game state's best score and, when raceKeys has a key for it, its best time, from the save
// file under raceKeys. A value that does not decode is none; the best score and time stay as they
// are where the file has none.
void LoadBestScore();
// Writes the game state's records under raceKeys: the best score, which never goes down in the
// file whichever game saves last, and the best time once a race on it has finished, which never
// goes up.
void SaveBestScore();

// What a race's end and the shutdown write: the game state's records as SaveBestScore writes
// them, and the player's choice of circuit when there is one to remember, which replaces the
// file's.
std::vector<SaveRecord> RaceRecords(std::optional<uint32_t> choice);
// Writes RaceRecords in one change of the file, while saving is on.
void SaveRaceRecords(std::optional<uint32_t> choice);

// The choice of circuit the save file remembers, if any.
std::optional<uint32_t> ReadChosenCircuit();
// Writes the choice, while saving is on.
void SaveChosenCircuit(uint32_t bits);

// Whether the save file says to show the ghost (any value but 0) or hide it (0); none without a
// line.
std::optional<bool> ReadGhostShown();
// Writes the ghost's choice, while saving is on.
void SaveGhostShown(bool shown);
