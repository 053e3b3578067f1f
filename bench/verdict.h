#pragma once

#include <cstdio>
#include <string>

// One line per figure that has a goal: what was measured, the goal, the floor it is held
// against (measured in the same run), and whether the goal holds. Every benchmark program of
// the project prints its verdicts through this, so `make bench` reads as one table.
struct Verdict
{
    std::string name;
    double measured = 0.0;
    std::string unit;
    std::string target; // for example "<= 1.2x floor"
    double floor = 0.0; // 0 when the goal is absolute
    bool holds = false;
};

inline void PrintVerdict(const Verdict &verdict)
{
    std::printf("VERDICT %-40s measured %10.3f %-6s target %-22s floor %10.3f  %s\n", verdict.name.c_str(),
                verdict.measured, verdict.unit.c_str(), verdict.target.c_str(), verdict.floor,
                verdict.holds ? "holds" : "misses");
    std::fflush(stdout);
}
