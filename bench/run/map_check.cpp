#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_run.h"
#include "load/bench_maps.h"
#include "median.h"

namespace
{
constexpr int mapSide = 1000;
// Runs of each program; the two take turns, so that a change in the machine's load falls on both.
constexpr int rounds = 21;
// The goal: the map check's whole process at most this many times the floor's.
constexpr double floorGoal = 1.3;

// The processor time of one run of the program on the map, in milliseconds; NaN when it did not
// end with status 0.
double RunMilliseconds(const std::string &program, const std::string &map)
{
    const ProgramRun ran = RunProgram({program, map});
    if (ran.status != 0)
    {
        std::fprintf(stderr, "bench: %s %s ended with status %d: %s\n", program.c_str(), map.c_str(),
                     ran.status, ran.errors.c_str());
        return std::nan("");
    }
    return ran.cpuSeconds * 1e3;
}
} // namespace

void MeasureMapCheck(BenchRun &run)
{
    std::printf("== map check: whole-process CPU for a %d x %d CSV map, against a program that reads the "
                "file, parses it with pugixml and reads its cells in a plain loop (median of %d runs each)\n",
                mapSide, mapSide, rounds);
    std::fflush(stdout);
    const std::string map = (run.work / "mapcheck_csv.tmx").string();
    {
        std::ofstream file(map, std::ios::binary);
        file << MapText(mapSide, LayerValues(mapSide), mapForms[0]);
    }
    const std::string mapCheck = (run.build / "zorvants-mapcheck").string();
    const std::string floor = (run.build / "zorvants_xml_floor").string();
    // One untimed run of each first, so that the file and both programs are in the page cache.
    RunMilliseconds(mapCheck, map);
    RunMilliseconds(floor, map);
    std::vector<double> checkTimes;
    std::vector<double> floorTimes;
    for (int round = 0; round < rounds; round++)
    {
        checkTimes.push_back(RunMilliseconds(mapCheck, map));
        floorTimes.push_back(RunMilliseconds(floor, map));
    }
    std::remove(map.c_str());
    const double check = Median(checkTimes);
    const double xmlFloor = Median(floorTimes);
    std::printf("map check %.2f ms, floor %.2f ms: %.2fx\n", check, xmlFloor, check / xmlFloor);
    Report(run, WithinFactorOfFloor("map check CPU, 1000x1000 csv map", "ms", check, xmlFloor, floorGoal));
}
