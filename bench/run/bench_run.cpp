/*
 * Starts a program to be measured, waits for lines it prints and samples its use over a timed
 * window. StartMeasured comes first, WaitForLine can then hold until the program says it is ready,
 * and MeasureWindow reads counters that keep growing, so only their differences count.
 */
#include "bench_run.h"

#include <cstdio>
#include <sstream>
#include <thread>
#include <unistd.h>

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
                // Matches only at the line's start, and the space keeps "race" from matching
                // "races 3"; "race 12" gives "12".
                if (line.rfind(word + " ", 0) == 0)
                {
                    rest = line.substr(word.size() + 1);
                    return true;
                }
            }
            // A program that has ended stops the wait at once instead of using up the limit.
            return !program.Running();
        },
        std::chrono::milliseconds(10));
    return rest;
}

WindowUse MeasureWindow(const BenchRun &run, const RealGame &program)
{
    std::this_thread::sleep_for(run.settle);
    const long framesBefore = program.Frames();
    const long ticksBefore = program.CpuTicks();
    const auto before = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(run.window);
    const long framesAfter = program.Frames();
    const long ticksAfter = program.CpuTicks();
    // Divides by the time that really passed, since sleep_for may run longer than run.window.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    const long resident = program.ResidentKib();
    WindowUse use;
    // One negative reading leaves all three figures NaN, the frames too.
    if (ticksBefore >= 0 && ticksAfter >= 0 && resident >= 0)
    {
        use.frames = static_cast<double>(framesAfter - framesBefore) / seconds;
        // At 100 ticks a second, 50 ticks over 10 s make 5% of a core.
        use.cpu = 100.0 * static_cast<double>(ticksAfter - ticksBefore) /
                  static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
        use.residentMib = static_cast<double>(resident) / 1024.0;
    }
    return use;
}
