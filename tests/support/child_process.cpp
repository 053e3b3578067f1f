#include "support/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/poll.h"

namespace
{
// Points a standard descriptor of the child at a descriptor, a file or /dev/null; false when
// that cannot be done.
bool Redirect(int target, int fd, const std::string &file)
{
    if (fd < 0 && !file.empty())
    {
        fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
        {
            return false;
        }
    }
    return fd < 0 || dup2(fd, target) >= 0;
}
} // namespace

pid_t StartProgram(const ProgramStart &start)
{
    if (start.command.empty())
    {
        return -1;
    }
    std::vector<char *> argv;
    for (const std::string &word : start.command)
    {
        argv.push_back(const_cast<char *>(word.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
    {
        return pid;
    }
    // A test killed by its time limit must not leave the program behind.
    prctl(PR_SET_PDEATHSIG, start.signalOnTestEnd);
    if (getppid() != parent)
    {
        _exit(127);
    }
    const int empty = open("/dev/null", O_RDONLY);
    if (empty < 0 || dup2(empty, STDIN_FILENO) < 0 ||
        !Redirect(STDOUT_FILENO, start.outputFd, start.outputFile) ||
        !Redirect(STDERR_FILENO, start.errorFd, start.errorFile))
    {
        _exit(127);
    }
    // Only the three standard descriptors go along: a pipe the test reads must see its end when
    // the program ends, not when some other process that inherited it does.
    close_range(3, ~0u, 0);
    for (const Variable &variable : start.environment)
    {
        if (variable.value.empty())
        {
            unsetenv(variable.name.c_str());
        }
        else
        {
            setenv(variable.name.c_str(), variable.value.c_str(), 1);
        }
    }
    if (!start.folder.empty() && chdir(start.folder.c_str()) != 0)
    {
        _exit(127);
    }
    execvp(argv[0], argv.data());
    _exit(127);
}

int ExitStatus(int waitStatus)
{
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1000 + WTERMSIG(waitStatus);
}

int WaitForProgram(pid_t pid, std::chrono::milliseconds limit)
{
    int status = 0;
    if (pid <= 0 ||
        !PollUntil(
            limit, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::milliseconds(10)))
    {
        return -1;
    }
    return ExitStatus(status);
}

int StopProgram(pid_t pid, int signal, std::chrono::milliseconds grace)
{
    if (pid <= 0)
    {
        return -1;
    }
    kill(pid, signal);
    const int status = WaitForProgram(pid, grace);
    if (status != -1)
    {
        return status;
    }
    kill(pid, SIGKILL);
    int killed = 0;
    waitpid(pid, &killed, 0);
    return ExitStatus(killed);
}

ProgramRun RunProgram(const std::vector<std::string> &command, const std::vector<Variable> &environment,
                      std::chrono::milliseconds limit)
{
    ProgramRun run;
    int output[2] = {-1, -1};
    if (pipe2(output, O_CLOEXEC) != 0)
    {
        return run;
    }
    ProgramStart start;
    start.command = command;
    start.environment = environment;
    start.outputFd = output[1];
    start.errorFile = "/dev/null";
    const pid_t pid = StartProgram(start);
    close(output[1]);
    if (pid < 0)
    {
        close(output[0]);
        return run;
    }
    // Reads until the program closes its output or the time is up, whichever comes first.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[65536];
    while (true)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            break;
        }
        pollfd ready = {output[0], POLLIN, 0};
        const int events = poll(&ready, 1, static_cast<int>(left.count()));
        if (events < 0 && errno == EINTR)
        {
            continue;
        }
        if (events <= 0)
        {
            break;
        }
        const ssize_t count = read(output[0], buffer, sizeof(buffer));
        if (count <= 0)
        {
            break;
        }
        run.output.append(buffer, static_cast<size_t>(count));
    }
    close(output[0]);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    run.status = WaitForProgram(pid, std::max(left, std::chrono::milliseconds(0)));
    if (run.status == -1)
    {
        StopProgram(pid, SIGKILL, std::chrono::milliseconds(0));
    }
    return run;
}
