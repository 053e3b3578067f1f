/*
 * Runs the real game as a child process and drives it from outside. Start prepares the display and
 * the scratch files and launches the program with a frame counter preloaded; the key, button and
 * pointer calls then send input and wait on that counter through WaitForFrames. The process calls
 * share pid, which is positive from a successful Start until WaitForExit or Kill sets it back to
 * -1. Start has to come first, since it sets the display's size and creates the counter's file.
 */
#include "support/real_game.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "state/game_state.h"
#include "support/screen_capture.h"
#include "support/x_display.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// A file that cannot be opened reads as an empty text, not as an error; CpuTicks relies on that
// for a process that has gone.
std::string ReadText(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

long long RealTimeNanoseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Never negative, and cut to whole milliseconds: 0.9 ms left already counts as none.
std::chrono::milliseconds Left(std::chrono::steady_clock::time_point deadline)
{
    return std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(
                             deadline - std::chrono::steady_clock::now()));
}
} // namespace

// The body runs before the members are destroyed, so the game is dead before its display goes and
// before the scratch folder it writes to is removed.
RealGame::~RealGame()
{
    Kill();
}

bool RealGame::Start(const GameStart &start)
{
    // With an empty path the files below would land in the current folder.
    if (scratch.path.empty())
    {
        error = "no scratch folder";
        return false;
    }
    std::vector<Variable> environment;
    if (!start.screen.empty())
    {
        display = std::make_unique<PrivateDisplay>(start.screen);
        if (!display->Ready())
        {
            error = display->error;
            return false;
        }
        environment = display->Environment();
        width = display->width;
        height = display->height;
    }
    else
    {
        // ClickVirtual scales by width and height, so they are needed on the test's own display
        // too.
        ScreenSize(DisplayName(), width, height);
    }
    const fs::path frames = scratch.path / "frames";
    // Creates the file empty, so that the count starts at 0.
    std::ofstream(frames).close();
    environment.push_back({"LD_PRELOAD", ZORVANTS_FRAME_COUNTER});
    environment.push_back({"ZORVANTS_FRAME_COUNT_FILE", frames.string()});
    environment.insert(environment.end(), start.environment.begin(), start.environment.end());

    ProgramStart program;
    program.command = start.command;
    program.environment = environment;
    program.folder = start.folder.string();
    program.outputFd = start.outputFd;
    program.errorFd = start.errorFd;
    program.outputFile = (scratch.path / "stdout").string();
    program.errorFile = (scratch.path / "stderr").string();
    startedAt = RealTimeNanoseconds();
    pid = StartProgram(program);
    if (pid < 0)
    {
        error = "the game could not be started";
        return false;
    }
    return true;
}

bool RealGame::Running() const
{
    if (pid <= 0)
    {
        return false;
    }
    // Looks without reaping, so WaitForExit still gets the status.
    siginfo_t info = {};
    // The call returns 0 whether or not the game has ended. While it runs, si_pid keeps the 0 it
    // was cleared to; once it has ended, si_pid is its pid. A failed call, as for a child already
    // reaped, counts as not running.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid != pid;
}

// The file's size in bytes is the count: 250 bytes are 250 frames. A file that cannot be read
// counts as 0.
long RealGame::Frames() const
{
    std::error_code failed;
    const auto size = fs::file_size(scratch.path / "frames", failed);
    return failed ? 0 : static_cast<long>(size);
}

bool RealGame::WaitForFrame(long frame, std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The count is looked at before the process, so a game that reached the frame and then ended
    // still gives true.
    while (Frames() < frame)
    {
        if (std::chrono::steady_clock::now() > deadline || !Running())
        {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

bool RealGame::WaitForFrames(long count, std::chrono::milliseconds limit) const
{
    // Counts from now: with 100 frames shown and a count of 3, it waits for 103 in all.
    return WaitForFrame(Frames() + count, limit);
}

bool RealGame::CheckEvery(long frames, std::chrono::milliseconds limit,
                          const std::function<bool()> &check) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The first check comes at once, before any wait. Each wait gets only the time left, so the
    // waits together keep within the limit, and a wait that succeeds is followed by one more check
    // even if the time is then up.
    while (!check())
    {
        if (Left(deadline) == 0ms || !WaitForFrames(frames, Left(deadline)))
        {
            return false;
        }
    }
    return true;
}

std::vector<Variable> RealGame::DisplayEnvironment() const
{
    return display ? display->Environment() : std::vector<Variable>();
}

ProgramRun RealGame::Tool(const std::vector<std::string> &command) const
{
    return RunProgram(command, DisplayEnvironment());
}

bool RealGame::XDo(const std::vector<std::string> &arguments) const
{
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Tool(command).status == 0;
}

std::string RealGame::DisplayName() const
{
    // getenv gives null when the variable is unset, and a string cannot be made from null.
    const char *ownDisplay = std::getenv("DISPLAY");
    return display ? display->name : (ownDisplay != nullptr ? ownDisplay : "");
}

bool RealGame::Key(const std::string &key, bool down) const
{
    return SendKey(DisplayName(), key, down);
}

bool RealGame::HoldKey(const std::string &key, long frames) const
{
    if (!Key(key, true))
    {
        return false;
    }
    // A game that has ended shows no more frames, so the wait fails; that still counts as held.
    // Only a running game that is too slow makes this false.
    const bool held = WaitForFrames(frames) || !Running();
    // The release stands first because && stops at the first false: after `held`, a failed wait
    // would leave the key down.
    return Key(key, false) && held && LetGoForAFrame();
}

bool RealGame::LetGoForAFrame() const
{
    return WaitForFrames(1) || !Running();
}

bool RealGame::MovePointer(int x, int y) const
{
    // Unlike a held key, a game that ends during this wait makes the move fail.
    return MovePointerTo(DisplayName(), x, y) && WaitForFrames(pointerFrames);
}

bool RealGame::Click(int x, int y, long frames) const
{
    if (!MovePointer(x, y) || !SendButton(DisplayName(), 1, true))
    {
        return false;
    }
    const bool held = WaitForFrames(frames) || !Running();
    return SendButton(DisplayName(), 1, false) && held && LetGoForAFrame();
}

bool RealGame::ClickVirtual(Vector2 virtualPoint, long frames) const
{
    // On a 1024 x 768 display the virtual point (128, 120) becomes 128 * 1024 / 256 = 512 and 120
    // * 768 / 240 = 384. Fractions are cut off, not rounded.
    return Click(static_cast<int>(virtualPoint.x * static_cast<float>(width) / GameState::virtualWidth),
                 static_cast<int>(virtualPoint.y * static_cast<float>(height) / GameState::virtualHeight),
                 frames);
}

bool RealGame::CloseWindow() const
{
    return HoldKey("alt+F4");
}

Image RealGame::Screenshot() const
{
    // The caller owns the image and has to unload it.
    return CaptureScreen(DisplayName());
}

long RealGame::StatusKib(const std::string &field) const
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (pid > 0 && std::getline(status, line))
    {
        // The colon keeps a field from matching a longer name that begins the same way.
        if (line.rfind(field + ":", 0) == 0)
        {
            // stol skips the blanks before the number and stops at the unit after it.
            return std::stol(line.substr(field.size() + 1));
        }
    }
    // A game that has ended but is not yet reaped still has a status file, but one without memory
    // lines, so it ends here too.
    return -1;
}

long RealGame::ResidentKib() const
{
    return StatusKib("VmRSS");
}

long RealGame::PeakResidentKib() const
{
    return StatusKib("VmHWM");
}

long RealGame::CpuTicks() const
{
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    // The fields after the command's name, which is in parentheses and may hold spaces.
    const size_t end = stat.rfind(')');
    if (pid <= 0 || end == std::string::npos)
    {
        return -1;
    }
    std::istringstream fields(stat.substr(end + 1));
    std::string field;
    long user = 0;
    long system = 0;
    // The first field after the name is number 3 in the stat file's own numbering, so the count
    // starts there; 14 is user time and 15 is system time.
    for (int i = 3; i <= 15 && fields >> field; i++)
    {
        if (i == 14)
        {
            user = std::stol(field);
        }
        if (i == 15)
        {
            system = std::stol(field);
        }
    }
    return user + system;
}

bool RealGame::Signal(int signal)
{
    // kill takes 0 and negative numbers as groups of processes, and -1 as every process it may
    // signal, so the test of pid has to come first.
    return pid > 0 && kill(pid, signal) == 0;
}

int RealGame::WaitForExit(std::chrono::milliseconds limit)
{
    const int status = WaitForProgram(pid, limit);
    if (status != -1)
    {
        // The status is taken and the system may give the number to another process, so it is
        // forgotten. After -1 it is kept, and the wait can be repeated.
        pid = -1;
    }
    return status;
}

int RealGame::Stop(std::chrono::milliseconds grace)
{
    if (!Signal(SIGTERM))
    {
        return -1;
    }
    const int status = WaitForExit(grace);
    // Does nothing when the wait above got a status, since pid is then -1.
    Kill();
    return status;
}

void RealGame::Kill()
{
    if (pid > 0)
    {
        StopProgram(pid, SIGKILL, 0ms);
        pid = -1;
    }
}

std::string RealGame::Output() const
{
    return ReadText(scratch.path / "stdout");
}

std::string RealGame::Errors() const
{
    return ReadText(scratch.path / "stderr");
}

std::vector<std::string> WithoutFileOverride(const std::vector<std::string> &command)
{
    // The effective user decides, as it does for the system's own permission checks.
    if (geteuid() != 0)
    {
        return command;
    }
    // Both sets have to lose the two capabilities: when root starts a program, it gains what is in
    // the bounding set and also what is in the inheritable set. setpriv then becomes the command,
    // so the pid stays the game's.
    std::vector<std::string> limited = {"setpriv", "--bounding-set", "-dac_override,-dac_read_search",
                                        "--inh-caps", "-dac_override,-dac_read_search"};
    limited.insert(limited.end(), command.begin(), command.end());
    return limited;
}
