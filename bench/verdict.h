#pragma once

#include <cmath>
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

inline std::string VerdictLine(const Verdict &verdict)
{
    char line[256];
    std::snprintf(line, sizeof(line), "VERDICT %-40s measured %10.3f %-6s target %-22s floor %10.3f  %s",
                  verdict.name.c_str(), verdict.measured, verdict.unit.c_str(), verdict.target.c_str(),
                  verdict.floor, verdict.holds ? "holds" : "misses");
    return line;
}

inline void PrintVerdict(const Verdict &verdict)
{
    std::printf("%s\n", VerdictLine(verdict).c_str());
    std::fflush(stdout);
}

// The two goals a figure is held to against a floor measured beside it: at most a factor of the
// floor, or at most a margin above it. Without a floor there is nothing to hold the figure
// against, and a figure that could not be measured (NaN) misses.
inline Verdict AgainstFloor(const std::string &name, const std::string &unit, double measured, double floor,
                            const std::string &target, double bound)
{
    const bool holds = std::isfinite(measured) && std::isfinite(floor) && floor > 0.0 && measured <= bound;
    return {name, measured, unit, target, floor, holds};
}

inline std::string GoalNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

inline Verdict WithinFactorOfFloor(const std::string &name, const std::string &unit, double measured,
                                   double floor, double factor)
{
    return AgainstFloor(name, unit, measured, floor, "<= " + GoalNumber(factor) + "x floor", factor * floor);
}

inline Verdict WithinMarginOfFloor(const std::string &name, const std::string &unit, double measured,
                                   double floor, double margin)
{
    return AgainstFloor(name, unit, measured, floor, "<= floor + " + GoalNumber(margin) + " " + unit,
                        floor + margin);
}
