#include "bench_run.h"

#include <cstdio>
#include <sstream>

#include "support/poll.h"

void Report(BenchRun &run, const Verdict &verdict)
{
    PrintVerdict(verdict);
    run.verdicts.push_back(VerdictLine(verdict));
}

bool StartMeasured(const BenchRun &run, RealGame &program, const std::string &name,
                   const std::vector<Variable> &environment, const std::vector<std::string> &arguments)
{
    GameStart start;
    start.command = {(run.build / name).string()};
    start.command.insert(start.command.end(), arguments.begin(), arguments.end());
    start.environment = environment;
    start.folder = run.work;
    start.screen = "";
    if (!program.Start(start))
    {
        std::fprintf(stderr, "bench: %s did not start: %s\n", name.c_str(), program.error.c_str());
        return false;
    }
    return true;
}

std::string WaitForLine(const RealGame &program, const std::string &word, std::chrono::milliseconds limit)
{
    std::string rest;
    PollUntil(
        limit,
        [&]
        {
            std::istringstream lines(program.Output());
            for (std::string line; std::getline(lines, line);)
            {
                if (line.rfind(word + " ", 0) == 0)
                {
                    rest = line.substr(word.size() + 1);
                    return true;
                }
            }
            return !program.Running();
        },
        std::chrono::milliseconds(10));
    return rest;
}
