#include "damaged/private_game.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// Runs inside the private display: tells the test its pid and display, then becomes the game
// with the frame counter preloaded. Written to a side file first, so the test never reads half.
const char *const launcher = R"(info=$1 frames=$2 counter=$3
shift 3
printf '%s %s\n' "$$" "$DISPLAY" >"$info.part" && mv "$info.part" "$info"
export LD_PRELOAD="$counter" ZORVANTS_FRAME_COUNT_FILE="$frames"
exec "$@")";

int ExitStatus(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}
} // namespace

std::string ReadWholeFile(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteWholeFile(const fs::path &path, const std::string &content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

PrivateGame::PrivateGame(GameRunOptions runOptions) : options(std::move(runOptions))
{
    std::sscanf(options.screen.c_str(), "%dx%d", &width, &height);
}

PrivateGame::~PrivateGame()
{
    if (displayPid <= 0)
    {
        return;
    }
    // The display script stops the game (which then saves), the X server and the sound server.
    kill(displayPid, SIGTERM);
    if (WaitForExit(15s) == -1)
    {
        kill(displayPid, SIGKILL);
        waitpid(displayPid, nullptr, 0);
        displayPid = -1;
    }
}

bool PrivateGame::Start(std::string &error)
{
    const fs::path info = options.logFolder / "game.info";
    const fs::path frames = options.logFolder / "frames";
    const std::string out = (options.logFolder / "stdout.txt").string();
    const std::string err = (options.logFolder / "stderr.txt").string();
    std::vector<std::string> arguments = {ZORVANTS_SOURCE_DIR "/scripts/with-display.sh",
                                          "/bin/sh",
                                          "-c",
                                          launcher,
                                          "launcher",
                                          info.string(),
                                          frames.string(),
                                          ZORVANTS_FRAME_COUNTER};
    if (options.withoutFileOverride && geteuid() == 0)
    {
        // Root reads any file whatever its mode; without these two capabilities it does not.
        for (const char *word : {"setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--inh-caps",
                                 "-dac_override,-dac_read_search"})
        {
            arguments.push_back(word);
        }
    }
    arguments.push_back(ZORVANTS_BINARY_DIR "/zorvants");
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : arguments)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    displayPid = fork();
    if (displayPid < 0)
    {
        error = "fork failed";
        return false;
    }
    if (displayPid == 0)
    {
        const int input = open("/dev/null", O_RDONLY);
        const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errors = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (input < 0 || output < 0 || errors < 0 || chdir(options.workingFolder.c_str()) != 0)
        {
            _exit(126);
        }
        dup2(input, 0);
        dup2(output, 1);
        dup2(errors, 2);
        setenv("ZORVANTS_SCREEN", options.screen.c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }

    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline)
    {
        std::ifstream file(info);
        if (file >> gamePid >> display)
        {
            return true;
        }
        if (Ended())
        {
            error = "the display script ended early:\n" + Stderr();
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    error = "the game did not start within 30 s";
    return false;
}

long PrivateGame::Frames() const
{
    std::error_code failed;
    const auto size = fs::file_size(options.logFolder / "frames", failed);
    return failed ? 0 : static_cast<long>(size);
}

bool PrivateGame::Ended()
{
    if (displayPid <= 0)
    {
        return true;
    }
    // Looks without reaping, so WaitForExit still gets the status.
    siginfo_t info = {};
    return waitid(P_PID, static_cast<id_t>(displayPid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid == displayPid;
}

bool PrivateGame::WaitForFrames(long frames, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Frames() < frames)
    {
        if (std::chrono::steady_clock::now() > deadline || Ended())
        {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

bool PrivateGame::XDo(const std::string &arguments) const
{
    const std::string command = "DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

int PrivateGame::ScreenWidth() const
{
    return width;
}

int PrivateGame::ScreenHeight() const
{
    return height;
}

bool PrivateGame::ClickVirtual(float x, float y)
{
    const int screenX = static_cast<int>(x * static_cast<float>(width) / 256.0f);
    const int screenY = static_cast<int>(y * static_cast<float>(height) / 240.0f);
    if (!XDo("mousemove " + std::to_string(screenX) + " " + std::to_string(screenY)))
    {
        return false;
    }
    // The title screen goes by the pointer of the previous frame: let it see the move first.
    if (!WaitForFrames(Frames() + 3, 10s))
    {
        return false;
    }
    return XDo("mousedown 1 sleep 0.35 mouseup 1");
}

bool PrivateGame::HoldKey(const std::string &key, std::chrono::milliseconds hold) const
{
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.3f", static_cast<double>(hold.count()) / 1000.0);
    return XDo("keydown " + key + " sleep " + seconds + " keyup " + key);
}

bool PrivateGame::Screenshot(const fs::path &file) const
{
    const std::string command =
        "import -display " + display + " -window root 'png:" + file.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool PrivateGame::Terminate() const
{
    return gamePid > 0 && kill(gamePid, SIGTERM) == 0;
}

bool PrivateGame::CloseWindow() const
{
    if (!XDo("keydown alt+F4"))
    {
        return false;
    }
    // The window may be gone by the time the keys are let go; that is no failure.
    std::this_thread::sleep_for(300ms);
    XDo("keyup alt+F4");
    return true;
}

int PrivateGame::WaitForExit(std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (displayPid > 0)
    {
        int status = 0;
        if (waitpid(displayPid, &status, WNOHANG) == displayPid)
        {
            displayPid = -1;
            return ExitStatus(status);
        }
        if (std::chrono::steady_clock::now() > deadline)
        {
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

std::string PrivateGame::Stdout() const
{
    return ReadWholeFile(options.logFolder / "stdout.txt");
}

std::string PrivateGame::Stderr() const
{
    return ReadWholeFile(options.logFolder / "stderr.txt");
}
