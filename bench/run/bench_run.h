#pragma once

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/real_game.h"
#include "verdict.h"

// What the parts of `make bench` share: where the programs are, the scratch folder they run in
// (with the assets beside them, where the game writes its save), the lengths of the
// measurements, and the verdict lines so far, printed again together at the end.
struct BenchRun
{
    std::filesystem::path build;
    std::filesystem::path work;
    std::chrono::seconds settle{5};  // from the first frame to the start of a measuring window
    std::chrono::seconds window{10}; // the measuring window of CPU time
    int starts = 7;                  // starts of each program for the start-up figures
    std::vector<std::string> verdicts;
};

// Prints a verdict and keeps its line.
void Report(BenchRun &run, const Verdict &verdict);

// What a running program used over one measuring window, after run.settle: frames it showed a
// second (counted by the harness), percent of one core, and its resident memory at the end; NaN
// where it could not be measured.
struct WindowUse
{
    double frames = std::nan("");
    double cpu = std::nan("");
    double residentMib = std::nan("");
};
WindowUse MeasureWindow(const BenchRun &run, const RealGame &program);

// Starts a program of the build folder in the scratch folder with the given arguments, on the
// display the run has, through the harness; false (said on standard error) when it did not start.
bool StartMeasured(const BenchRun &run, RealGame &program, const std::string &name,
                   const std::vector<Variable> &environment = {},
                   const std::vector<std::string> &arguments = {});
// The rest of the first line of the program's output that starts with the word and a space;
// empty when none came within the limit or the program ended first.
std::string WaitForLine(const RealGame &program, const std::string &word, std::chrono::milliseconds limit);

// The time from a program's start to its first frame on screen, the game against the floor,
// taken in turns, with each start-up step's share of it.
void MeasureStartUp(BenchRun &run);
// CPU at 24 frames per second on the title screen and on the race screen (at the start and at
// the circuit's far corners), and resident memory on the race screen, each against the floor.
void MeasureCpuAndMemory(BenchRun &run);
// The map check's whole-process CPU on a 1000 x 1000 CSV map it writes into the scratch folder,
// against zorvants_xml_floor, which reads the file, parses it with pugixml and reads its cells in a
// plain loop.
void MeasureMapCheck(BenchRun &run);
// The board's reads of a circuit's board under wrk's load (reads a second and the 99th
// percentile of latency) against zorvants_board_floor, the board's HTTP library answering a fixed
// body from memory; the floor alone when the board was not built.
void MeasureBoardReads(BenchRun &run);
// The races a second the board verifies and ranks on one core, on SQLite and on PostgreSQL:
// distinct races of about 90 s sent by several players at once, with the share of a race's time
// the re-drive alone takes.
void MeasureBoardRaces(BenchRun &run);
// Frames a second and CPU on the title screen and the race while a board of times holds the
// game's requests (one that answers nothing, one that dribbles its answer), against the game
// without a board.
void MeasureBoardClient(BenchRun &run);
