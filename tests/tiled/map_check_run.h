#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// A run of a built program (the map check, or the game) in a child process.
struct ToolRun
{
    bool exited = false;   // ended by returning from main, not by a signal
    int status = -1;       // its exit status when it exited
    bool timedOut = false; // still running at the deadline, and killed
    std::string output;    // standard output
    std::string errors;    // standard error
    double seconds = 0.0;  // from start to end, on the wall clock
    long peakKiB = 0;      // the most memory it held resident
};

// Runs the program of the build folder with the arguments. With a limit, its address space is
// capped at that many bytes, so a run that stays bounded is told from one that would not; a
// run still going at the deadline is killed by its pid. It sees no display: a game that got past
// its command line would say so and end.
ToolRun RunBuiltProgram(const std::string &program, const std::vector<std::string> &arguments,
                        size_t addressSpaceLimit = 0,
                        std::chrono::seconds deadline = std::chrono::seconds(120));

// Runs zorvants-mapcheck.
ToolRun RunMapCheck(const std::vector<std::string> &arguments, size_t addressSpaceLimit = 0,
                    std::chrono::seconds deadline = std::chrono::seconds(120));

// A fixture of tests/tiled/fixtures.
std::string Fixture(const std::string &name);
