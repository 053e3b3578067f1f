// The benchmarks of `make bench`: prints one verdict line per figure that has a goal (see
// bench/verdict.h) and ends with all of them together. Runs on the display it is given, which
// `make bench` provides with scripts/with-display.sh at 1280 x 720:
//   ZORVANTS_SCREEN=1280x720x24 scripts/with-display.sh build/zorvants_bench_run [BUILD_FOLDER]
// It runs, one after the other:
//   - zorvants_bench: the Google Benchmarks with their verdicts (race frame time against the
//     floor frame, a race frame over a 1000 x 1000-tile map against one over the shipped map,
//     draw calls per race frame);
//   - the game against zorvants_floor, a bare raylib program with the game's window, audio and
//     stretch, both driven through the tests' harness: time from start to the first frame on
//     screen, CPU at 24 frames per second on the title screen and on the race screen (at the
//     start and at the circuit's far corners), and resident memory on the race screen;
//   - the map check's whole-process CPU on a 1000 x 1000 CSV map against zorvants_xml_floor, a
//     program that reads the file, parses it with pugixml and reads its cells in a plain loop;
//   - every other verdict program of the benchmarks that was built (zorvants_bench_load);
//   - the board of times' reads under wrk's load against zorvants_board_floor, cpp-httplib
//     answering a fixed body from memory (the floor alone when the board was not built), and
//     the races a second it verifies pinned to one core, on SQLite and on PostgreSQL;
//   - the game's frames and CPU on the title and the race while a board holds its requests,
//     against the game without a board.
// Every program runs in a scratch folder (the game writes its save file there) and is stopped
// by its pid; the folder is removed however the run ends.
// ZORVANTS_BENCH_SETTLE, ZORVANTS_BENCH_WINDOW (seconds) and ZORVANTS_BENCH_STARTS (starts of
// each program) change how long the figures are measured. ZORVANTS_BENCH_ONLY, a list of the
// parts "benchmarks", "startup", "cpu", "mapcheck", "load", "board" and "boardclient", runs only
// those.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "bench_run.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
int Setting(const char *name, int fallback)
{
    const char *value = std::getenv(name);
    return (value != nullptr && std::atoi(value) > 0) ? std::atoi(value) : fallback;
}

// Whether the part runs: all of them do unless ZORVANTS_BENCH_ONLY lists some.
bool PartWanted(const std::string &part)
{
    const char *only = std::getenv("ZORVANTS_BENCH_ONLY");
    if (only == nullptr || *only == '\0')
    {
        return true;
    }
    std::istringstream parts(only);
    for (std::string listed; std::getline(parts, listed, ',');)
    {
        if (listed == part)
        {
            return true;
        }
    }
    return false;
}

// Runs a program that prints verdict lines of its own, shows what it printed and keeps its
// verdicts.
void RunVerdictProgram(BenchRun &run, const std::vector<std::string> &command)
{
    const fs::path output = run.work / "output";
    ProgramStart start;
    start.command = command;
    start.outputFile = output.string();
    start.errorFd = STDERR_FILENO;
    const pid_t pid = StartProgram(start);
    WaitForProgram(pid, std::chrono::hours(24));
    std::ifstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        std::printf("%s\n", line.c_str());
        const size_t verdict = line.find("VERDICT");
        if (verdict != std::string::npos)
        {
            run.verdicts.push_back(line.substr(verdict));
        }
    }
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    BenchRun run;
    run.build = (argc > 1) ? fs::absolute(argv[1]) : fs::path(ZORVANTS_BINARY_DIR);
    run.settle = std::chrono::seconds(Setting("ZORVANTS_BENCH_SETTLE", 5));
    run.window = std::chrono::seconds(Setting("ZORVANTS_BENCH_WINDOW", 10));
    run.starts = Setting("ZORVANTS_BENCH_STARTS", 7);
    for (const char *program : {"zorvants", "zorvants_bench_game", "zorvants_floor", "zorvants-mapcheck",
                                "zorvants_xml_floor", "zorvants_board_floor"})
    {
        if (access((run.build / program).c_str(), X_OK) != 0)
        {
            std::fprintf(stderr, "bench: %s is missing; build the project first (make)\n",
                         (run.build / program).c_str());
            return 1;
        }
    }
    if (std::getenv("DISPLAY") == nullptr)
    {
        std::fprintf(stderr, "bench: no display; run it as scripts/with-display.sh %s\n", argv[0]);
        return 1;
    }
    ScratchFolder work("zorvants-bench");
    if (work.path.empty())
    {
        std::fprintf(stderr, "bench: no scratch folder\n");
        return 1;
    }
    run.work = work.path;
    fs::create_directory_symlink(fs::path(ZORVANTS_SOURCE_DIR) / "assets", run.work / "assets");

    if (!PartWanted("benchmarks"))
    {
    }
    else if (access((run.build / "zorvants_bench").c_str(), X_OK) == 0)
    {
        std::printf("== zorvants_bench\n");
        std::fflush(stdout);
        RunVerdictProgram(
            run, {(run.build / "zorvants_bench").string(), "--benchmark_enable_random_interleaving=true"});
    }
    else
    {
        std::fprintf(
            stderr,
            "bench: zorvants_bench was not built (Google Benchmark missing); its verdicts are skipped\n");
    }
    if (PartWanted("startup"))
    {
        MeasureStartUp(run);
    }
    if (PartWanted("cpu"))
    {
        MeasureCpuAndMemory(run);
    }
    if (PartWanted("mapcheck"))
    {
        MeasureMapCheck(run);
    }
    for (const char *program : {"zorvants_bench_load"})
    {
        if (PartWanted("load") && access((run.build / program).c_str(), X_OK) == 0)
        {
            std::printf("== %s\n", program);
            std::fflush(stdout);
            RunVerdictProgram(run, {(run.build / program).string()});
        }
    }
    if (PartWanted("board"))
    {
        MeasureBoardReads(run);
        MeasureBoardRaces(run);
    }
    if (PartWanted("boardclient"))
    {
        MeasureBoardClient(run);
    }

    std::printf("\n== verdicts\n");
    for (const std::string &verdict : run.verdicts)
    {
        std::printf("%s\n", verdict.c_str());
    }
    return 0;
}
