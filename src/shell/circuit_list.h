#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "race/circuit.h"

// The circuits the title screen offers, and which one is chosen: the shipped circuit first, then
// the maps of assets/circuits, then those of the player's own folder circuits, each folder in
// byte order of file name, and a map the command line named elsewhere last.

constexpr size_t maxListedCircuits = 64;

// The folders in the order the list shows them.
enum class CircuitFolder
{
    Shipped,
    Assets,
    Player,
    Elsewhere,
};

struct ListedCircuit
{
    Circuit circuit;
    CircuitFolder folder = CircuitFolder::Shipped;
    std::string fileName; // orders the circuits of one folder
    // Its records while another circuit is chosen; the chosen circuit's are the game state's.
    int32_t bestScore = 0;
    int32_t bestTime = 0;
    // Read by the scan: its name and target time from its map, its records from the save file.
    // The title shows a circuit only once it has been read.
    bool read = false;
    // Why the game refuses to race its map, in a few words the title can show (ShortRefusal);
    // empty for a circuit that races. A refused map is listed under its file name, greyed, so
    // the player sees why; it has no id and no records.
    std::string refusal;
};

struct CircuitList
{
    std::vector<ListedCircuit> entries;
    size_t chosen = 0;
    // The command line's choice holds for its run and is not remembered; once the player has
    // chosen on the title screen, the choice is.
    bool chosenByCommandLine = false;
    bool chosenByPlayer = false;
    // The choice the save file remembers, while the scan has not yet listed a circuit of those
    // bits; the title waits for it rather than show the shipped circuit for a moment.
    std::optional<uint32_t> awaitedChoice;
    // The player's choice goes into the save file once the steps have settled: the bits of the
    // circuit chosen as last looked at, and the frame time since they last changed while that
    // choice is not yet written.
    std::optional<uint32_t> choiceSeen;
    std::optional<float> choiceUnsavedFor;
    // Whether the left stick was tilted each way at the last look: one step per tilt.
    bool stickTiltedPrevious = false;
    bool stickTiltedNext = false;
};

// Kept for the whole run.
extern CircuitList circuitList;

// The list as at start-up: the shipped circuit alone, chosen, not yet read.
CircuitList FreshCircuitList();

// The circuit the command line named, read from path: listed where the scan would list it, or
// last when it lies elsewhere (the shipped map is the shipped circuit), and chosen.
void ChooseCommandLineCircuit(const Circuit &circuit, const std::string &path);

// Puts the circuit into the list where it belongs, after any it ties with, and returns its
// index; the chosen circuit stays chosen.
size_t InsertListedCircuit(const ListedCircuit &entry);

// Makes the listed circuit the race's, its records the game state's (the previous one keeps its
// own in the list). A refused circuit is chosen with no records, and the race stays on the
// circuit chosen before it, which Play does not start.
void ChooseListedCircuit(size_t index);

// Puts a circuit read anew from its map in the place of the listed one of that map. The chosen
// circuit stays chosen: its records stay the game state's while its id is the same, else the
// ones entry holds for its new id become them.
void ReplaceListedCircuit(size_t index, const ListedCircuit &entry);

// Takes the circuit off the list (never the shipped one); when it was the chosen one, the
// shipped circuit is chosen.
void DropListedCircuit(size_t index);

// Whether the chosen circuit is one the game races: Play does nothing on a refused one.
bool ChosenCircuitRaces();

// The player's step from the chosen circuit, -1 or +1, wrapping at both ends; remembered. A step to
// another circuit puts the last race off the title for good.
void StepCircuitChoice(int step);

// Whether the title shows the chosen circuit: it has been read, and no remembered choice is
// still awaited.
bool CircuitChoiceShown();

// After a race: every other listed circuit with the chosen one's keys (two maps of one layout)
// takes its records, merged with its own as the save file merges them.
void ShareRaceRecords();

// The choice the save file is to keep (ChoiceBits of the chosen circuit) once the player has made
// it on the title screen; none before, or while a refused circuit is chosen, and the file's line
// stays as it is.
std::optional<uint32_t> ChoiceToKeep();
