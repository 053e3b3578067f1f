// zorvants_bench_load: times the game's TMX reader on one-layer maps that it writes, as Tiled
// saves them, into a scratch folder: a 1000 x 1000 layer in CSV and in every base64 form, and CSV
// layers from 100 x 100 to 2000 x 2000. A floor parser loads each CSV file beside the reader in
// the same run. Every figure is the median of many loads, in CPU time of this thread, the loads
// of all maps taking turns so that a busy machine weighs on all alike. Prints one line per map
// and the verdicts; exits 1 when a map cannot be written or does not load the cells it holds.
// No window is opened: the maps' tileset picture is never read.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "load/bench_maps.h"
#include "load/floor_load.h"
#include "load/scratch_folder.h"
#include "median.h"
#include "raylib.h"
#include "tiled/layer_data.h"
#include "tiled/map_model.h"
#include "tiled/tmx_reader.h"
#include "tiled/tmx_reader_testing.h"
#include "verdict.h"

namespace
{

constexpr int mainSide = 1000;
constexpr int linearSides[] = {100, 500, 1000, 2000};
constexpr int rounds = 21;
// Loads of small maps are repeated within one timing until it covers about this many cells,
// so that the clock's grain is lost in it.
constexpr size_t cellsPerTiming = 1000000;

// Goals: the reader against the floor on CSV, the base64 forms against CSV, and the time per
// cell of the largest CSV map against that of the 500 x 500 one.
constexpr double floorGoal = 1.4;
constexpr double formGoal = 1.4;
constexpr double linearGoal = 1.3;

struct BenchMap
{
    MapForm form;
    int side = 0;
    std::string path;
    size_t bytes = 0;
    int repeats = 1;
    std::vector<double> readerTimes; // seconds per load
    std::vector<double> floorTimes;  // CSV maps only
};

Camera2D camera = {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};

double ThreadSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

bool IsCsv(const BenchMap &map)
{
    return std::string(map.form.encoding) == "csv";
}

std::string Label(const BenchMap &map)
{
    return std::string(map.form.name) + " " + std::to_string(map.side) + "x" + std::to_string(map.side);
}

// The map the reader holds is the one written, cell for cell.
bool ReaderHolds(const std::vector<uint32_t> &values)
{
    if (RayTiled::tiledMap.layers.size() != 1 ||
        RayTiled::tiledMap.layers[0]->type != RayTiled::LayerType::Tile)
    {
        return false;
    }
    const auto &layer = static_cast<const RayTiled::TileLayer &>(*RayTiled::tiledMap.layers[0]);
    if (layer.cells.size() != values.size())
    {
        return false;
    }
    for (size_t i = 0; i < values.size(); i++)
    {
        const RayTiled::TileCell expected = RayTiled::CellFromValue(values[i]);
        if (layer.cells[i].gid != expected.gid || layer.cells[i].flags != expected.flags)
        {
            return false;
        }
    }
    return true;
}

// Each timing starts from an empty map, so that freeing the last one is not counted.
double TimeReader(const BenchMap &map)
{
    double total = 0.0;
    for (int i = 0; i < map.repeats; i++)
    {
        RayTiled::ClearMap();
        const double start = ThreadSeconds();
        RayTiled::LoadMapFrom(&camera, map.path);
        total += ThreadSeconds() - start;
    }
    return total / map.repeats;
}

double TimeFloor(const BenchMap &map)
{
    double total = 0.0;
    for (int i = 0; i < map.repeats; i++)
    {
        std::vector<uint32_t> values;
        const double start = ThreadSeconds();
        values = FloorLoadCsv(map.path);
        total += ThreadSeconds() - start;
    }
    return total / map.repeats;
}

bool WriteMaps(std::vector<BenchMap> &maps)
{
    std::vector<BenchMap> wanted;
    const auto want = [&](const MapForm &form, int side)
    {
        BenchMap map;
        map.form = form;
        map.side = side;
        wanted.push_back(map);
    };
    for (const MapForm &form : mapForms)
    {
        want(form, mainSide);
    }
    for (const int side : linearSides)
    {
        if (side != mainSide)
        {
            want(mapForms[0], side);
        }
    }
    for (BenchMap &map : wanted)
    {
        const std::vector<uint32_t> values = LayerValues(map.side);
        const std::string text = MapText(map.side, values, map.form);
        map.path =
            WriteScratchFile(std::string(map.form.name) + "_" + std::to_string(map.side) + ".tmx", text);
        map.bytes = text.size();
        map.repeats = int(std::max<size_t>(1, cellsPerTiming / values.size()));
        if (map.path.empty())
        {
            std::fprintf(stderr, "zorvants_bench_load: cannot write the map %s\n", Label(map).c_str());
            return false;
        }
        // Checked once, untimed: what is timed below is a load of the right cells.
        RayTiled::ClearMap();
        if (!RayTiled::LoadMapFrom(&camera, map.path) || !ReaderHolds(values))
        {
            std::fprintf(stderr, "zorvants_bench_load: the reader does not load the cells of %s\n",
                         Label(map).c_str());
            return false;
        }
        if (IsCsv(map) && FloorLoadCsv(map.path) != values)
        {
            std::fprintf(stderr, "zorvants_bench_load: the floor does not load the cells of %s\n",
                         Label(map).c_str());
            return false;
        }
        maps.push_back(map);
    }
    RayTiled::ClearMap();
    return true;
}

const BenchMap &Find(const std::vector<BenchMap> &maps, const std::string &form, int side)
{
    return *std::find_if(maps.begin(), maps.end(),
                         [&](const BenchMap &map) { return map.form.name == form && map.side == side; });
}

double MegabytesPerSecond(const BenchMap &map, double seconds)
{
    return double(map.bytes) / 1e6 / seconds;
}

void PrintTable(const std::vector<BenchMap> &maps)
{
    std::printf("%-18s %8s %10s %10s %10s %10s %10s %8s\n", "map", "file MB", "floor ms", "reader ms",
                "floor MB/s", "reader MB/s", "ns/cell", "x floor");
    for (const BenchMap &map : maps)
    {
        const double reader = Median(map.readerTimes);
        const double cells = double(map.side) * double(map.side);
        if (IsCsv(map))
        {
            const double floor = Median(map.floorTimes);
            std::printf("%-18s %8.2f %10.3f %10.3f %10.1f %10.1f %10.2f %8.2f\n", Label(map).c_str(),
                        double(map.bytes) / 1e6, floor * 1e3, reader * 1e3, MegabytesPerSecond(map, floor),
                        MegabytesPerSecond(map, reader), reader / cells * 1e9, reader / floor);
        }
        else
        {
            std::printf("%-18s %8.2f %10s %10.3f %10s %10.1f %10.2f %8s\n", Label(map).c_str(),
                        double(map.bytes) / 1e6, "-", reader * 1e3, "-", MegabytesPerSecond(map, reader),
                        reader / cells * 1e9, "-");
        }
    }
}

void PrintVerdicts(const std::vector<BenchMap> &maps)
{
    const BenchMap &csv = Find(maps, "csv", mainSide);
    const double csvTime = Median(csv.readerTimes) * 1e3;
    const double floorTime = Median(csv.floorTimes) * 1e3;
    const std::string size = " " + std::to_string(mainSide) + "x" + std::to_string(mainSide);
    PrintVerdict({"map load csv" + size + " vs floor", csvTime, "ms", "<= 1.4x floor", floorTime,
                  csvTime <= floorGoal * floorTime});
    for (const MapForm &form : mapForms)
    {
        if (std::string(form.encoding) == "csv")
        {
            continue;
        }
        const double time = Median(Find(maps, form.name, mainSide).readerTimes) * 1e3;
        PrintVerdict({std::string("map load ") + form.name + size + " vs csv", time, "ms", "<= 1.4x csv",
                      csvTime, time <= formGoal * csvTime});
    }
    // Linear growth: a cell of the largest map costs no more than 1.3 times a cell of the
    // 500 x 500 one, whose fixed costs (opening the file, the tileset) are already small.
    const BenchMap &small = Find(maps, "csv", 500);
    const BenchMap &large = Find(maps, "csv", 2000);
    const double smallPerCell = Median(small.readerTimes) / (500.0 * 500.0) * 1e9;
    const double largePerCell = Median(large.readerTimes) / (2000.0 * 2000.0) * 1e9;
    // The floor's own growth, for scale: what the machine's caches add from one size to the other.
    const double smallFloor = Median(small.floorTimes) / (500.0 * 500.0) * 1e9;
    const double largeFloor = Median(large.floorTimes) / (2000.0 * 2000.0) * 1e9;
    std::printf("floor ns/cell 2000x2000 %.3f, 500x500 %.3f: %.2fx\n", largeFloor, smallFloor,
                largeFloor / smallFloor);
    PrintVerdict({"map load csv ns/cell 2000^2 vs 500^2", largePerCell, "ns", "<= 1.3x 500x500", smallPerCell,
                  largePerCell <= linearGoal * smallPerCell});
}

} // namespace

int main()
{
#if defined(__GLIBC__)
    // Every large buffer comes fresh from the system, as for the game's one load at start-up:
    // otherwise the allocator would hand the floor and the reader memory that other loads
    // freed, more or less of it depending on what those loads allocated.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    SetTraceLogLevel(LOG_WARNING);
    // Only the cells are timed: the tileset's picture is never read, and no GPU is needed.
    const SeamGuard pictures = RayTiled::SetTextureLoader([](const std::string &) { return Texture2D{}; });
    const SeamGuard messages = RayTiled::SetMapMessageFunction(
        [](const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    if (MakeScratchFolder().empty())
    {
        std::fprintf(stderr, "zorvants_bench_load: cannot make a scratch folder\n");
        return 1;
    }
    std::vector<BenchMap> maps;
    if (!WriteMaps(maps))
    {
        RemoveScratchFolder();
        return 1;
    }
    // One untimed turn first, so that every file is in the page cache and the allocator warm.
    for (int round = -1; round < rounds; round++)
    {
        for (BenchMap &map : maps)
        {
            if (IsCsv(map))
            {
                const double floor = TimeFloor(map);
                if (round >= 0)
                {
                    map.floorTimes.push_back(floor);
                }
            }
            const double reader = TimeReader(map);
            if (round >= 0)
            {
                map.readerTimes.push_back(reader);
            }
        }
    }
    RayTiled::ClearMap();
    RemoveScratchFolder();
    PrintTable(maps);
    PrintVerdicts(maps);
    return 0;
}
