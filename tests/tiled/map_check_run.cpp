#include "tiled/map_check_run.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

namespace
{

// Reads both pipes until both are closed, so neither can fill up and stall the tool. Past the
// deadline, when there is one, the child is stopped and what it wrote is still read.
void ReadBoth(int outFd, int errFd, ToolRun &run, pid_t child, int timeLimitSeconds)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string *targets[2] = {&run.output, &run.errors};
    int open = 2;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
    while (open > 0)
    {
        int waitMs = -1;
        if (timeLimitSeconds > 0 && !run.timedOut)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            waitMs = int(std::max<long long>(0, left.count()));
        }
        const int ready = poll(fds, 2, waitMs);
        if (ready == 0)
        {
            kill(child, SIGKILL);
            run.timedOut = true;
            continue;
        }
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

ToolRun RunMapCheck(const std::vector<std::string> &arguments, size_t addressSpaceLimit, int timeLimitSeconds)
{
    ToolRun run;
    const std::string tool = std::string(ZORVANTS_BINARY_DIR) + "/zorvants-mapcheck";
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(tool.c_str()));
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
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        if (addressSpaceLimit != 0)
        {
            const rlimit limit = {rlim_t(addressSpaceLimit), rlim_t(addressSpaceLimit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        execv(tool.c_str(), argv.data());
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
    ReadBoth(outPipe[0], errPipe[0], run, child, timeLimitSeconds);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Fixture(const std::string &name)
{
    return std::string(ZORVANTS_SOURCE_DIR) + "/tests/tiled/fixtures/" + name;
}
