#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A run of the built zorvants-mapcheck in a child process.
struct ToolRun
{
    bool exited = false;   // ended by returning from main, not by a signal
    int status = -1;       // its exit status when it exited
    std::string output;    // standard output
    std::string errors;    // standard error
    bool timedOut = false; // stopped for running past its time limit
};

// Runs the tool with the arguments; with a limit, its address space is capped at that many
// bytes, so a run that stays bounded is told from one that would not. With a time limit, a run
// still going after that many seconds is stopped, so a tool that waits for ever fails the test
// instead of holding it.
ToolRun RunMapCheck(const std::vector<std::string> &arguments, size_t addressSpaceLimit = 0,
                    int timeLimitSeconds = 0);

// A fixture of tests/tiled/fixtures.
std::string Fixture(const std::string &name);
