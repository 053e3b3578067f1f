// Prints one verdict line through PrintVerdict for figures that a script measured, so the
// script's figures read like those of the benchmark programs.
//   zorvants_verdict NAME UNIT MEASURED FLOOR times FACTOR   holds when MEASURED <= FACTOR x FLOOR
//   zorvants_verdict NAME UNIT MEASURED FLOOR plus MARGIN    holds when MEASURED <= FLOOR + MARGIN
// A figure that could not be measured is given as "nan" and misses.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../verdict.h"

namespace
{
bool ParseNumber(const char *text, double &value)
{
    char *end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
} // namespace

int main(int argc, char **argv)
{
    Verdict verdict;
    double limit = 0.0;
    if (argc != 7 || !ParseNumber(argv[3], verdict.measured) || !ParseNumber(argv[4], verdict.floor) ||
        !ParseNumber(argv[6], limit))
    {
        std::fprintf(stderr, "usage: %s NAME UNIT MEASURED FLOOR times|plus LIMIT\n", argv[0]);
        return 2;
    }
    verdict.name = argv[1];
    verdict.unit = argv[2];
    const std::string rule = argv[5];
    double bound = 0.0;
    if (rule == "times")
    {
        verdict.target = "<= " + Number(limit) + "x floor";
        bound = limit * verdict.floor;
    }
    else if (rule == "plus")
    {
        verdict.target = "<= floor + " + Number(limit) + " " + verdict.unit;
        bound = verdict.floor + limit;
    }
    else
    {
        std::fprintf(stderr, "%s: the rule is times or plus, not %s\n", argv[0], rule.c_str());
        return 2;
    }
    // Without a floor there is nothing to hold the figure against.
    verdict.holds = std::isfinite(verdict.measured) && std::isfinite(verdict.floor) && verdict.floor > 0.0 &&
                    verdict.measured <= bound;
    PrintVerdict(verdict);
    return 0;
}
