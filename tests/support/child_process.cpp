/*
 * Starts programs and forked copies of the test, then waits for them, collects their output or
 * stops them. StartProgram does its preparation in the child, between fork and execvp, and
 * RunProgram builds on it by putting a pipe behind each output and reading both until they close.
 * A wait that succeeds also reaps the process, so its pid must not be signalled or waited for
 * again. ExitStatus gives the waiting functions one number range, which leaves -1 free to mean
 * that there is no status.
 */
#include "support/child_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/poll.h"

namespace
{
// Points a standard descriptor of the child at a descriptor, a file or /dev/null; false when
// that cannot be done.
bool Redirect(int target, int fd, const std::string &file)
{
    // A descriptor wins over a file; with neither, fd stays negative and the target is left as
    // inherited.
    if (fd < 0 && !file.empty())
    {
        fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
        {
            return false;
        }
    }
    // dup2 gives the copy no close-on-exec flag, so a pipe end opened with O_CLOEXEC still reaches
    // the program as its standard output or error.
    return fd < 0 || dup2(fd, target) >= 0;
}
} // namespace

pid_t StartProgram(const ProgramStart &start)
{
    if (start.command.empty())
    {
        return -1;
    }
    // The pointers borrow the strings of start.command; the child finds both in its copy of the
    // memory. execvp needs the null at the end.
    std::vector<char *> argv;
    for (const std::string &word : start.command)
    {
        argv.push_back(const_cast<char *>(word.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    // Taken by the parent with the child's pid, and also when fork failed, with -1.
    if (pid != 0)
    {
        return pid;
    }
    // A test killed by its time limit must not leave the program behind.
    prctl(PR_SET_PDEATHSIG, start.signalOnTestEnd);
    // If the test ended before prctl took effect, no signal would ever come; the changed parent
    // pid shows that case.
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
    // An ignored signal stays ignored across exec, unlike a handler, so this can be set up here.
    for (const int ignored : start.ignoredSignals)
    {
        signal(ignored, SIG_IGN);
    }
    for (const ResourceLimit &limit : start.limits)
    {
        const rlimit value = {limit.value, limit.value};
        if (setrlimit(limit.resource, &value) != 0)
        {
            _exit(127);
        }
    }
    // Only the three standard descriptors go along: a pipe the test reads must see its end when
    // the program ends, not when some other process that inherited it does.
    close_range(3, ~0u, 0);
    // The environment and the folder come before execvp, so a changed PATH and a relative program
    // path count in the lookup. The output files were opened earlier, so their relative paths
    // start from the test's own folder.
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

pid_t StartChild(const std::function<int()> &body, int errorFd)
{
    // What the test has buffered must not be written twice, once by each copy.
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
    {
        return pid;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent || (errorFd >= 0 && dup2(errorFd, STDERR_FILENO) < 0))
    {
        _exit(127);
    }
    // _exit skips the exit handlers and stdio flushing of the copied test, so body must flush what
    // it wants kept. Just the low eight bits of its result survive: 256 arrives as 0.
    _exit(body());
}

int ExitStatus(int waitStatus)
{
    // Exit statuses end at 255, so the two kinds cannot meet: exit 3 gives 3, SIGKILL (9) gives
    // 1009.
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1000 + WTERMSIG(waitStatus);
}

int WaitForProgram(pid_t pid, std::chrono::milliseconds limit)
{
    int status = 0;
    // A pid of 0 or -1 would make waitpid take other children, hence the guard. PollUntil checks
    // before it looks at the clock, so a limit of 0 asks exactly once without sleeping.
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
    // kill would send to a whole process group for 0 and to every process it may signal for -1.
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
    // Until this call an ended program keeps its pid, so the SIGKILL above cannot hit a stranger.
    // One that ended by itself just after the grace still yields its own status.
    waitpid(pid, &killed, 0);
    return ExitStatus(killed);
}

ProgramRun RunProgram(const ProgramStart &start, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    ProgramRun run;
    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
    if (pipe2(output, O_CLOEXEC) != 0)
    {
        return run;
    }
    if (pipe2(errors, O_CLOEXEC) != 0)
    {
        close(output[0]);
        close(output[1]);
        return run;
    }
    ProgramStart piped = start;
    piped.outputFd = output[1];
    piped.errorFd = errors[1];
    piped.outputFile.clear();
    piped.errorFile.clear();
    const Clock::time_point started = Clock::now();
    const pid_t pid = StartProgram(piped);
    // The test's copies of the write ends must go, or the reads below would never see the end of
    // the output.
    close(output[1]);
    close(errors[1]);
    if (pid < 0)
    {
        close(output[0]);
        close(errors[0]);
        return run;
    }
    // Both pipes are read as the program writes, so neither fills up and stalls it, until it
    // closes them; past the deadline it is killed, which closes them.
    const Clock::time_point deadline = started + limit;
    pollfd pipes[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
    std::string *targets[2] = {&run.output, &run.errors};
    int open = 2;
    bool killed = false;
    char buffer[65536];
    while (open > 0)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 && !killed)
        {
            killed = true;
            kill(pid, SIGKILL);
        }
        // The cast above drops fractions, so one millisecond is added to wake after the deadline,
        // not just before it: 5.7 ms left becomes a wait of 6. After the kill there is no timeout,
        // as the closing pipes end the wait.
        const int ready = poll(pipes, 2, killed ? -1 : static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR)
        {
            break;
        }
        for (int i = 0; ready > 0 && i < 2; i++)
        {
            // A closed pipe may report a hang-up without POLLIN, so any event leads to a read,
            // which then returns 0.
            if (pipes[i].fd < 0 || pipes[i].revents == 0)
            {
                continue;
            }
            const ssize_t count = read(pipes[i].fd, buffer, sizeof(buffer));
            if (count > 0)
            {
                targets[i]->append(buffer, static_cast<size_t>(count));
            }
            else if (count == 0 || errno != EINTR)
            {
                close(pipes[i].fd);
                // poll skips negative descriptors, so the other pipe keeps its place in the array.
                pipes[i].fd = -1;
                open--;
            }
        }
    }
    for (const pollfd &pipe : pipes)
    {
        if (pipe.fd >= 0)
        {
            close(pipe.fd);
        }
    }
    // A program that closed its output but goes on running past the deadline is killed too.
    int status = 0;
    // wait4 reaps like waitpid but also fills in the resource usage, which could not be had after
    // WaitForProgram. With the deadline already past, the limit is 0 and one check is still made.
    rusage usage = {};
    const bool ended = PollUntil(
        std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                 std::chrono::milliseconds(0)),
        [&] { return wait4(pid, &status, WNOHANG, &usage) == pid; }, std::chrono::milliseconds(10));
    if (!ended)
    {
        killed = true;
        kill(pid, SIGKILL);
        while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR)
        {
        }
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    run.peakKiB = usage.ru_maxrss;
    const auto seconds = [](timeval time) { return double(time.tv_sec) + double(time.tv_usec) * 1e-6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.status = killed ? -1 : ExitStatus(status);
    return run;
}

ProgramRun RunProgram(const std::vector<std::string> &command, const std::vector<Variable> &environment,
                      std::chrono::milliseconds limit)
{
    ProgramStart start;
    start.command = command;
    start.environment = environment;
    return RunProgram(start, limit);
}
