/*
 * Starts built programs as child processes for the tests and turns the single status number of
 * each run into separate exited and timed-out answers.
 */
#include "tiled/map_check_run.h"

#include "support/child_process.h"

ToolRun RunBuiltProgram(const std::string &program, const std::vector<std::string> &arguments,
                        size_t addressSpaceLimit, std::chrono::seconds deadline)
{
    ProgramStart start;
    start.command = {std::string(ZORVANTS_BINARY_DIR) + "/" + program};
    start.command.insert(start.command.end(), arguments.begin(), arguments.end());
    start.environment = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    // Zero means no cap; passed on as a limit, it would leave the child no address space to start
    // in.
    if (addressSpaceLimit != 0)
    {
        start.limits = {{RLIMIT_AS, rlim_t(addressSpaceLimit)}};
    }
    const ProgramRun ran = RunProgram(start, deadline);
    ToolRun run;
    run.timedOut = ran.status == -1;
    // A status of 1000 or more is no exit status: it becomes -1, as a timeout does, and timedOut
    // tells the two apart.
    run.exited = ran.status >= 0 && ran.status < 1000;
    run.status = run.exited ? ran.status : -1;
    run.output = ran.output;
    run.errors = ran.errors;
    run.seconds = ran.seconds;
    run.peakKiB = ran.peakKiB;
    return run;
}

ToolRun RunMapCheck(const std::vector<std::string> &arguments, size_t addressSpaceLimit,
                    std::chrono::seconds deadline)
{
    return RunBuiltProgram("zorvants-mapcheck", arguments, addressSpaceLimit, deadline);
}

std::string Fixture(const std::string &name)
{
    return std::string(ZORVANTS_SOURCE_DIR) + "/tests/tiled/fixtures/" + name;
}
