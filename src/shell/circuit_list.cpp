/*
 * Keeps the circuits in order and moves the race's state along with the choice. While a circuit is
 * chosen, its best score and time live in game, and the copies in its entry may be stale until
 * ChooseListedCircuit writes them back. A change of choice therefore goes through that function,
 * while inserting and dropping shift the chosen index so that it still names the same circuit.
 * Entry 0 is the shipped circuit, the one to fall back on when the chosen entry is dropped.
 */
#include "shell/circuit_list.h"

#include <filesystem>
#include <system_error>

#include "race/circuit_id.h"
#include "save/circuit_records.h"
#include "shell/last_race_panel.h"
#include "state/game_state.h"
#include "tiled/tmx_reader.h"

CircuitList circuitList = FreshCircuitList();

namespace
{
const char *const assetsCircuitFolder = "./assets/circuits";
const char *const playerCircuitFolder = "./circuits";

bool SameFile(const std::filesystem::path &a, const std::filesystem::path &b)
{
    // With an error code, a missing file or folder makes the answer false instead of throwing.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// The folder the scan would find the map in, or Elsewhere: only .tmx files directly in a folder
// are listed.
CircuitFolder FolderOf(const std::string &path)
{
    const std::filesystem::path file(path);
    if (file.extension() != ".tmx")
    {
        return CircuitFolder::Elsewhere;
    }
    // A bare file name has an empty parent path, which names no folder to compare; "." stands for
    // it.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (SameFile(folder, assetsCircuitFolder))
    {
        return CircuitFolder::Assets;
    }
    if (SameFile(folder, playerCircuitFolder))
    {
        return CircuitFolder::Player;
    }
    return CircuitFolder::Elsewhere;
}

bool ListedBefore(const ListedCircuit &a, const ListedCircuit &b)
{
    if (a.folder != b.folder)
    {
        return a.folder < b.folder;
    }
    // std::string compares as unsigned bytes.
    return a.fileName < b.fileName;
}
} // namespace

CircuitList FreshCircuitList()
{
    CircuitList list;
    ListedCircuit shipped;
    shipped.circuit = ShippedCircuit();
    shipped.fileName = shipped.circuit.name;
    list.entries.push_back(shipped);
    return list;
}

void ChooseCommandLineCircuit(const Circuit &circuit, const std::string &path)
{
    size_t index = 0;
    if (SameFile(path, RayTiled::gameMapPath))
    {
        // The shipped circuit races on the game's own points; its name and target time come from
        // the map as for any other.
        ListedCircuit &shipped = circuitList.entries[0];
        shipped.circuit.title = circuit.title;
        shipped.circuit.targetTime = circuit.targetTime;
        shipped.circuit.medals = circuit.medals;
        shipped.read = true;
    }
    else
    {
        ListedCircuit entry;
        entry.circuit = circuit;
        entry.folder = FolderOf(path);
        entry.fileName = circuit.name;
        entry.read = true;
        index = InsertListedCircuit(entry);
    }
    ChooseListedCircuit(index);
    circuitList.chosenByCommandLine = true;
}

size_t InsertListedCircuit(const ListedCircuit &entry)
{
    std::vector<ListedCircuit> &entries = circuitList.entries;
    // Walks back from the end past the entries that sort after this one, so it stops behind an
    // equal one.
    size_t index = entries.size();
    while (index > 0 && ListedBefore(entry, entries[index - 1]))
    {
        index--;
    }
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), entry);
    // With circuit 2 chosen, an insertion at 1 or 2 moves it to 3, one at 3 leaves it. The first
    // entry of an empty list has nothing to shift, so chosen stays 0.
    if (index <= circuitList.chosen && entries.size() > 1)
    {
        circuitList.chosen++;
    }
    return index;
}

void ChooseListedCircuit(size_t index)
{
    // The old circuit's records are put away before game takes the new ones, or they would be
    // lost. Choosing the same index again changes no record.
    ListedCircuit &previous = circuitList.entries[circuitList.chosen];
    previous.bestScore = game.bestScore;
    previous.bestTime = game.bestTime;
    circuitList.chosen = index;
    const ListedCircuit &chosen = circuitList.entries[index];
    game.bestScore = chosen.bestScore;
    game.bestTime = chosen.bestTime;
    if (chosen.refusal.empty())
    {
        UseCircuit(chosen.circuit);
    }
}

void ReplaceListedCircuit(size_t index, const ListedCircuit &entry)
{
    ListedCircuit &listed = circuitList.entries[index];
    const bool chosen = index == circuitList.chosen;
    // Compared before the assignment below overwrites the old entry. A refusal on either side
    // counts as a different circuit.
    const bool sameCircuit =
        listed.refusal.empty() && entry.refusal.empty() && listed.circuit.id == entry.circuit.id;
    listed = entry;
    if (!chosen)
    {
        return;
    }
    if (!sameCircuit)
    {
        // Another layout is another circuit: its records, and no last race of the one before.
        ForgetLastRace();
        game.bestScore = entry.bestScore;
        game.bestTime = entry.bestTime;
    }
    if (entry.refusal.empty())
    {
        UseCircuit(entry.circuit);
    }
}

void DropListedCircuit(size_t index)
{
    if (index == circuitList.chosen)
    {
        // The choice moves to entry 0 while the dropped entry still exists, since
        // ChooseListedCircuit writes records into it.
        ForgetLastRace();
        ChooseListedCircuit(0);
    }
    circuitList.entries.erase(circuitList.entries.begin() + static_cast<std::ptrdiff_t>(index));
    // With circuit 3 chosen, dropping 1 makes it 2.
    if (circuitList.chosen > index)
    {
        circuitList.chosen--;
    }
}

bool ChosenCircuitRaces()
{
    return circuitList.entries[circuitList.chosen].refusal.empty();
}

void StepCircuitChoice(int step)
{
    const size_t count = circuitList.entries.size();
    // Going back adds count - 1, so the unsigned sum can't fall below zero: of 5 circuits, back
    // from 0 gives 9 % 5 = 4, and on from 4 gives 10 % 5 = 0. A lone circuit steps to itself and
    // keeps its last race.
    const size_t index = (circuitList.chosen + count + (step < 0 ? count - 1 : 1)) % count;
    if (index != circuitList.chosen)
    {
        ForgetLastRace();
    }
    ChooseListedCircuit(index);
    circuitList.chosenByPlayer = true;
    circuitList.awaitedChoice.reset();
}

bool CircuitChoiceShown()
{
    return circuitList.entries[circuitList.chosen].read && !circuitList.awaitedChoice;
}

void ShareRaceRecords()
{
    const CircuitBests raced = {game.bestScore, game.bestTime};
    for (size_t i = 0; i < circuitList.entries.size(); i++)
    {
        ListedCircuit &other = circuitList.entries[i];
        // The chosen entry is skipped because its records are already in game.
        if (i == circuitList.chosen || !other.refusal.empty() || other.circuit.keys.score != raceKeys.score)
        {
            continue;
        }
        const CircuitBests shared = MergeBests({other.bestScore, other.bestTime}, raced);
        other.bestScore = shared.score;
        other.bestTime = shared.time;
    }
}

std::optional<uint32_t> ChoiceToKeep()
{
    // A refused circuit has no id to be known by; the file keeps the choice it holds.
    if (!circuitList.chosenByPlayer || !ChosenCircuitRaces())
    {
        return std::nullopt;
    }
    return ChoiceBits(circuitList.entries[circuitList.chosen].circuit.id);
}
