#include "tiled/map_check_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace
{

using Clock = std::chrono::steady_clock;

// Reads both pipes until both are closed, so neither can fill up and stall the program. Past
// the deadline the program is killed, which closes them.
void ReadBoth(int outFd, int errFd, pid_t child, Clock::time_point deadline, ToolRun &run)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string *targets[2] = {&run.output, &run.errors};
    int open = 2;
    char buffer[4096];
    while (open > 0)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 && !run.timedOut)
        {
            run.timedOut = true;
            kill(child, SIGKILL);
        }
        const int ready = poll(fds, 2, run.timedOut ? -1 : int(left.count()) + 1);
        if (ready < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; i++)
        {
            if (fds[i].fd < 0 || fds[i].revents == 0)
            {
                continue;
            }
            const ssize_t count = read(fds[i].fd, buffer, sizeof(buffer));
            if (count > 0)
            {
                targets[i]->append(buffer, size_t(count));
                continue;
            }
            if (count < 0 && errno == EINTR)
            {
                continue;
            }
            close(fds[i].fd);
            fds[i].fd = -1;
            open--;
        }
    }
}

} // namespace

ToolRun RunBuiltProgram(const std::string &program, const std::vector<std::string> &arguments,
                        size_t addressSpaceLimit, std::chrono::seconds deadline)
{
    ToolRun run;
    const std::string path = std::string(ZORVANTS_BINARY_DIR) + "/" + program;
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(path.c_str()));
    for (const std::string &argument : arguments)
    {
        argv.push_back(const_cast<char *>(argument.c_str()));
    }
    argv.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0)
    {
        return run;
    }
    if (pipe(errPipe) != 0)
    {
        close(outPipe[0]);
        close(outPipe[1]);
        return run;
    }
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        {
            unsetenv(variable);
        }
        if (addressSpaceLimit != 0)
        {
            const rlimit limit = {rlim_t(addressSpaceLimit), rlim_t(addressSpaceLimit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    if (child < 0)
    {
        close(outPipe[0]);
        close(errPipe[0]);
        return run;
    }
    ReadBoth(outPipe[0], errPipe[0], child, start + deadline, run);
    int status = 0;
    rusage usage = {};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR)
    {
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakKiB = usage.ru_maxrss;
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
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
