#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

// A change to a program's environment: the variable is set to value, or removed when value is
// empty.
struct Variable
{
    std::string name;
    std::string value;
};

// A cap on what the program may use (setrlimit's resource and value): RLIMIT_AS to tell a run
// that stays bounded from one that would not, RLIMIT_FSIZE to make its writes fail as on a full
// disk.
struct ResourceLimit
{
    int resource;
    rlim_t value;
};

// How a program is started: what it runs, where, with which changes to the environment, and
// where its standard output and standard error go (an open descriptor, or else a file, or else
// the test's own when both are left empty). Its standard input is always empty.
struct ProgramStart
{
    std::vector<std::string> command; // the program's path first, then its arguments
    std::vector<Variable> environment;
    std::string folder; // the working folder; the test's own when empty
    int outputFd = -1;
    int errorFd = -1;
    std::string outputFile;
    std::string errorFile;
    // The signal the program gets when the test ends without stopping it, however it ends.
    int signalOnTestEnd = 9; // SIGKILL
    std::vector<ResourceLimit> limits;
    // Signals the program starts out ignoring: SIGXFSZ, so that a write past RLIMIT_FSIZE fails
    // with an error the program must notice instead of ending it.
    std::vector<int> ignoredSignals;
};

// Starts the program and returns its pid, or -1 when it could not be started. An exec that
// fails ends the child with status 127.
pid_t StartProgram(const ProgramStart &start);

// Runs body in a forked copy of the test, which ends with body's result as its exit status;
// returns its pid, or -1. For tests of what several processes of the game's code do at once.
// Its standard error goes to errorFd when one is given; like a program, it gets SIGKILL when the
// test ends without stopping it.
pid_t StartChild(const std::function<int()> &body, int errorFd = -1);

// The status of an ended program as a number: its exit status, or 1000 + the signal that ended it.
int ExitStatus(int waitStatus);

// Waits up to `limit` for the program to end and reaps it; its ExitStatus, or -1 when it still
// runs.
int WaitForProgram(pid_t pid, std::chrono::milliseconds limit);

// Stops a program by its pid: `signal` first, then SIGKILL when it has not ended within `grace`.
// Returns its ExitStatus.
int StopProgram(pid_t pid, int signal, std::chrono::milliseconds grace);

struct ProgramRun
{
    int status = -1; // ExitStatus, or -1 when it did not end in time and was killed
    std::string output;
    std::string errors;
    double seconds = 0.0;    // from start to end, on the wall clock
    long peakKiB = 0;        // the most memory it held resident
    double cpuSeconds = 0.0; // the processor time it used, in its own code and in the kernel
};

// Runs a program to its end and returns its status, standard output and standard error (the
// start's own descriptors and files are not used); one that runs past `limit` is killed.
ProgramRun RunProgram(const ProgramStart &start, std::chrono::milliseconds limit = std::chrono::seconds(20));
ProgramRun RunProgram(const std::vector<std::string> &command, const std::vector<Variable> &environment = {},
                      std::chrono::milliseconds limit = std::chrono::seconds(20));
