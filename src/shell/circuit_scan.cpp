#include "shell/circuit_scan.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "race/circuit_reader.h"
#include "save/circuit_records.h"
#include "shell/circuit_list.h"
#include "shell/circuit_option.h"
#include "state/game_state.h"
#include "tiled/tmx_reader.h"

namespace
{
struct CircuitFolderPlace
{
    CircuitFolder folder;
    const char *path;
};
const CircuitFolderPlace scannedFolders[] = {
    {CircuitFolder::Assets, "./assets/circuits"},
    {CircuitFolder::Player, "./circuits"},
};

// Of each folder, at most this many maps are looked at, the first in byte order of their names:
// room for the whole list even when most of them are refused, while a folder of any size costs
// a bounded amount of memory and frames.
constexpr size_t maxMapsLookedAtPerFolder = 4 * maxListedCircuits;

struct PendingMap
{
    CircuitFolder folder;
    std::string fileName;
    std::string path;
};

struct CircuitScan
{
    bool started = false;
    bool over = false;
    std::vector<PendingMap> pending; // in the order of the list
    size_t next = 0;
    size_t leftOut = 0; // maps never looked at
};
CircuitScan scan;

// The records of a listed circuit that is not the chosen one, a line of version 1.0.0 taken over.
void ReadRecords(ListedCircuit &entry)
{
    const CircuitBests bests = ReadCircuitRecords(entry.circuit.keys);
    entry.bestScore = bests.score;
    entry.bestTime = bests.time;
}

// The chosen circuit's records are the game state's, loaded at start-up under its own keys; a
// line of version 1.0.0 is taken over for it as for any other.
void TakeOverChosenRecords()
{
    game.bestScore =
        TakeOverLegacyScore(circuitList.entries[circuitList.chosen].circuit.keys, game.bestScore);
}

// The shipped circuit races on the game's own points whatever its map holds; its name and
// target time are the map's when the map reads as a circuit.
void ReadShippedCircuit()
{
    ListedCircuit &shipped = circuitList.entries[0];
    if (shipped.read)
    {
        return;
    }
    Circuit fromMap;
    std::string reason;
    if (ReadCircuitFile(RayTiled::gameMapPath, "", fromMap, reason))
    {
        shipped.circuit.title = fromMap.title;
        shipped.circuit.targetTime = fromMap.targetTime;
    }
    if (circuitList.chosen != 0)
    {
        ReadRecords(shipped);
    }
    shipped.read = true;
}

// Unless the command line chose, the choice the save file remembers is awaited until a circuit
// of its bits is listed, or the scan ends without one (it has gone: the shipped circuit stays).
void AwaitRememberedChoice()
{
    if (circuitList.chosenByCommandLine || circuitList.chosenByPlayer)
    {
        return;
    }
    const std::optional<uint32_t> remembered = ReadChosenCircuit();
    if (remembered && *remembered != ChoiceBits(circuitList.entries[circuitList.chosen].circuit.id))
    {
        circuitList.awaitedChoice = remembered;
    }
}

// Looks at the names in one folder: only .tmx files directly in it that are regular files (a link
// to one counts). A folder that is not there holds no circuits.
void FindMaps(const CircuitFolderPlace &place)
{
    std::error_code error;
    std::filesystem::directory_iterator entry(place.path, error);
    std::vector<std::string> names; // a heap: the greatest name kept is on top
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
    {
        const std::filesystem::path &path = entry->path();
        std::error_code typeError;
        if (path.extension() != ".tmx" || !entry->is_regular_file(typeError))
        {
            continue;
        }
        names.push_back(path.filename().string());
        std::push_heap(names.begin(), names.end());
        if (names.size() > maxMapsLookedAtPerFolder)
        {
            std::pop_heap(names.begin(), names.end());
            names.pop_back();
            scan.leftOut++;
        }
    }
    std::sort_heap(names.begin(), names.end());
    for (const std::string &name : names)
    {
        scan.pending.push_back({place.folder, name, std::string(place.path) + "/" + name});
    }
}

void StartScan()
{
    scan.started = true;
    ReadShippedCircuit();
    AwaitRememberedChoice();
    TakeOverChosenRecords();
    for (const CircuitFolderPlace &place : scannedFolders)
    {
        FindMaps(place);
    }
}

bool IsListed(const PendingMap &map)
{
    return std::any_of(circuitList.entries.begin(), circuitList.entries.end(),
                       [&map](const ListedCircuit &entry)
                       { return entry.folder == map.folder && entry.fileName == map.fileName; });
}

void ListMap(const PendingMap &map)
{
    ListedCircuit entry;
    std::string reason;
    if (!ReadRaceableCircuit(map.path, entry.circuit, reason))
    {
        std::fprintf(stderr, "zorvants: circuit %s not listed: %s\n", PrintablePath(map.path).c_str(),
                     reason.c_str());
        return;
    }
    entry.folder = map.folder;
    entry.fileName = map.fileName;
    entry.read = true;
    ReadRecords(entry);
    const size_t index = InsertListedCircuit(entry);
    if (circuitList.awaitedChoice && ChoiceBits(entry.circuit.id) == *circuitList.awaitedChoice)
    {
        circuitList.awaitedChoice.reset();
        ChooseListedCircuit(index);
    }
}

void EndScan()
{
    scan.over = true;
    scan.leftOut += scan.pending.size() - scan.next;
    scan.pending.clear();
    scan.next = 0;
    circuitList.awaitedChoice.reset();
    if (scan.leftOut > 0)
    {
        std::fprintf(stderr, "zorvants: %zu circuit maps not listed: the title lists at most %zu circuits\n",
                     scan.leftOut, maxListedCircuits);
    }
}

// One step; false once the scan is over.
bool ScanStep()
{
    if (!scan.started)
    {
        StartScan();
        return true;
    }
    while (scan.next < scan.pending.size() && circuitList.entries.size() < maxListedCircuits)
    {
        const PendingMap &map = scan.pending[scan.next++];
        // The command line's circuit is listed already.
        if (!IsListed(map))
        {
            ListMap(map);
            return true;
        }
    }
    EndScan();
    return false;
}
} // namespace

bool ScanNextCircuit()
{
    if (scan.over)
    {
        return false;
    }
    try
    {
        return ScanStep();
    }
    catch (const std::exception &error)
    {
        // Out of memory, most likely: the circuits listed so far are all there will be.
        std::fprintf(stderr, "zorvants: circuits no longer listed: %s\n", error.what());
        EndScan();
        return false;
    }
}

bool CircuitScanOver()
{
    return scan.over;
}

void ResetCircuitScan()
{
    scan = {};
}
