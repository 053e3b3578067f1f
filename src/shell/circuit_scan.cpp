#include "shell/circuit_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "race/circuit_id.h"
#include "race/circuit_reader.h"
#include "save/circuit_records.h"
#include "shell/circuit_list.h"
#include "shell/circuit_option.h"
#include "shell/refusal_text.h"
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

// The title frames from the end of one look at the folders to the next: a map saved in an
// editor shows within a few seconds, and the folders are listed seldom enough to cost nothing.
constexpr int32_t framesBetweenLooks = 2 * GameState::framesPerSecond;

// A map as the folder's listing shows it: a change of its size or modification time is taken for
// a change of the map. A tileset or picture of it that changes alone goes unnoticed.
struct FoundMap
{
    CircuitFolder folder;
    std::string fileName;
    std::string path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
};

using MapKey = std::pair<CircuitFolder, std::string>;

// A map read, as the listing that had it read found it.
struct KnownMap
{
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool races = false;
};

struct CircuitScan
{
    bool started = false;
    bool firstOver = false;
    bool stopped = false;
    std::vector<FoundMap> pending; // in the order of the list
    size_t next = 0;
    size_t leftOut = 0; // maps the first scan never looked at
    std::map<MapKey, KnownMap> known;
    int32_t framesSinceLook = 0;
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
        shipped.circuit.medals = fromMap.medals;
    }
    if (circuitList.chosen != 0)
    {
        ReadRecords(shipped);
    }
    shipped.read = true;
}

// Unless the command line chose, the choice the save file remembers is awaited until a circuit
// of its bits is listed, or the first scan ends without one (it has gone: the shipped circuit
// stays).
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

bool NameBefore(const FoundMap &a, const FoundMap &b)
{
    // std::string compares as unsigned bytes.
    return a.fileName < b.fileName;
}

// Looks at the names in one folder: only .tmx files directly in it that are regular files (a link
// to one counts), with their sizes and times. A folder that is not there holds no circuits.
void FindMaps(const CircuitFolderPlace &place, std::vector<FoundMap> &found)
{
    std::error_code error;
    std::filesystem::directory_iterator entry(place.path, error);
    std::vector<FoundMap> maps; // a heap: the greatest name kept is on top
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
    {
        const std::filesystem::path &path = entry->path();
        std::error_code typeError;
        if (path.extension() != ".tmx" || !entry->is_regular_file(typeError))
        {
            continue;
        }
        FoundMap map;
        map.folder = place.folder;
        map.fileName = path.filename().string();
        std::error_code statError;
        map.size = entry->file_size(statError);
        map.modified = entry->last_write_time(statError);
        maps.push_back(std::move(map));
        std::push_heap(maps.begin(), maps.end(), NameBefore);
        if (maps.size() > maxMapsLookedAtPerFolder)
        {
            std::pop_heap(maps.begin(), maps.end(), NameBefore);
            maps.pop_back();
            if (!scan.firstOver)
            {
                scan.leftOut++;
            }
        }
    }
    std::sort_heap(maps.begin(), maps.end(), NameBefore);
    for (FoundMap &map : maps)
    {
        map.path = std::string(place.path) + "/" + map.fileName;
        found.push_back(std::move(map));
    }
}

size_t ListedIndex(CircuitFolder folder, const std::string &fileName)
{
    for (size_t i = 1; i < circuitList.entries.size(); i++)
    {
        const ListedCircuit &entry = circuitList.entries[i];
        if (entry.folder == folder && entry.fileName == fileName)
        {
            return i;
        }
    }
    return circuitList.entries.size();
}

bool IsListed(const MapKey &key)
{
    return ListedIndex(key.first, key.second) < circuitList.entries.size();
}

// The place a circuit that races takes in a full list: the last refused one's, unless chosen.
std::optional<size_t> PlaceGivenUp()
{
    for (size_t i = circuitList.entries.size(); i-- > 1;)
    {
        if (!circuitList.entries[i].refusal.empty() && i != circuitList.chosen)
        {
            return i;
        }
    }
    return std::nullopt;
}

bool HasRoom()
{
    return circuitList.entries.size() < maxListedCircuits;
}

bool SameStamp(const KnownMap &known, const FoundMap &map)
{
    return known.size == map.size && known.modified == map.modified;
}

// A listed map is read again once it changes; one left off a full list once there is room for it.
bool NeedsReading(const FoundMap &map)
{
    const MapKey key = {map.folder, map.fileName};
    const auto known = scan.known.find(key);
    const bool changed = known == scan.known.end() || !SameStamp(known->second, map);
    if (IsListed(key) || changed)
    {
        return changed;
    }
    return HasRoom() || (known->second.races && PlaceGivenUp());
}

// Takes off the list the maps read before that the folders no longer hold.
void DropGone(const std::vector<FoundMap> &found)
{
    std::set<MapKey> there;
    for (const FoundMap &map : found)
    {
        there.insert({map.folder, map.fileName});
    }
    for (auto known = scan.known.begin(); known != scan.known.end();)
    {
        if (there.count(known->first) != 0)
        {
            ++known;
            continue;
        }
        const size_t index = ListedIndex(known->first.first, known->first.second);
        if (index < circuitList.entries.size())
        {
            DropListedCircuit(index);
        }
        known = scan.known.erase(known);
    }
}

void LookAtFolders()
{
    std::vector<FoundMap> found;
    for (const CircuitFolderPlace &place : scannedFolders)
    {
        FindMaps(place, found);
    }
    DropGone(found);
    scan.pending.clear();
    scan.next = 0;
    for (FoundMap &map : found)
    {
        const MapKey key = {map.folder, map.fileName};
        if (!scan.started && IsListed(key))
        {
            // The command line's circuit, read just now.
            scan.known[key] = {map.size, map.modified, true};
            continue;
        }
        if (NeedsReading(map))
        {
            scan.pending.push_back(std::move(map));
        }
    }
    scan.started = true;
    scan.framesSinceLook = 0;
}

void StartScan()
{
    ReadShippedCircuit();
    AwaitRememberedChoice();
    TakeOverChosenRecords();
    LookAtFolders();
}

ListedCircuit ReadMap(const FoundMap &map)
{
    ListedCircuit entry;
    std::string reason;
    entry.folder = map.folder;
    entry.fileName = map.fileName;
    entry.read = true;
    if (ReadRaceableCircuit(map.path, entry.circuit, reason))
    {
        ReadRecords(entry);
        return entry;
    }
    std::fprintf(stderr, "zorvants: circuit %s refused: %s\n", PrintablePath(map.path).c_str(),
                 reason.c_str());
    entry.circuit = Circuit();
    entry.circuit.name = map.fileName;
    entry.circuit.mapPath = map.path;
    entry.circuit.title = CircuitFileTitle(map.fileName);
    entry.refusal = ShortRefusal(reason);
    return entry;
}

void ListMap(const FoundMap &map)
{
    const ListedCircuit entry = ReadMap(map);
    const bool races = entry.refusal.empty();
    scan.known[{map.folder, map.fileName}] = {map.size, map.modified, races};
    const size_t listed = ListedIndex(map.folder, map.fileName);
    if (listed < circuitList.entries.size())
    {
        ReplaceListedCircuit(listed, entry);
        return;
    }
    if (!HasRoom())
    {
        // A refused map gives way to one that races, never the other way round.
        const std::optional<size_t> givenUp = races ? PlaceGivenUp() : std::nullopt;
        if (!givenUp)
        {
            return;
        }
        DropListedCircuit(*givenUp);
    }
    const size_t index = InsertListedCircuit(entry);
    if (races && circuitList.awaitedChoice && ChoiceBits(entry.circuit.id) == *circuitList.awaitedChoice)
    {
        circuitList.awaitedChoice.reset();
        ChooseListedCircuit(index);
    }
}

void EndFirstScan()
{
    scan.firstOver = true;
    circuitList.awaitedChoice.reset();
    if (scan.leftOut > 0)
    {
        std::fprintf(stderr, "zorvants: %zu circuit maps not listed: the title lists at most %zu circuits\n",
                     scan.leftOut, maxListedCircuits);
    }
}

// Reads the next pending map there is room for; false when none is left.
bool ReadNextMap()
{
    while (scan.next < scan.pending.size())
    {
        const FoundMap &map = scan.pending[scan.next++];
        if (IsListed({map.folder, map.fileName}) || HasRoom() || PlaceGivenUp())
        {
            ListMap(map);
            return true;
        }
        if (!scan.firstOver)
        {
            scan.leftOut++;
        }
    }
    scan.pending.clear();
    scan.next = 0;
    return false;
}

void ScanStep()
{
    if (!scan.started)
    {
        StartScan();
        return;
    }
    if (ReadNextMap())
    {
        return;
    }
    if (!scan.firstOver)
    {
        EndFirstScan();
    }
    if (++scan.framesSinceLook >= framesBetweenLooks)
    {
        LookAtFolders();
    }
}
} // namespace

void ScanNextCircuit()
{
    if (scan.stopped)
    {
        return;
    }
    try
    {
        ScanStep();
    }
    catch (const std::exception &error)
    {
        // Out of memory, most likely: the circuits listed so far are all there will be.
        std::fprintf(stderr, "zorvants: circuits no longer listed: %s\n", error.what());
        scan.pending.clear();
        if (!scan.firstOver)
        {
            EndFirstScan();
        }
        scan.stopped = true;
    }
}

bool CircuitScanOver()
{
    return scan.firstOver;
}

void ResetCircuitScan()
{
    scan = {};
}
