#include "game/game_executable.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "state/game_state.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// The game's window as the X server sees it, or an empty geometry when there is none yet.
Geometry GameWindowGeometry(pid_t pid)
{
    const std::string shell =
        Shell("xdotool search --pid " + std::to_string(pid) +
              " --name '^TOP DOWN Zorvants$' getwindowgeometry --shell 2>/dev/null | head -n 5");
    Geometry window;
    std::smatch match;
    const auto value = [&](const char *name, int &field)
    {
        if (std::regex_search(shell, match, std::regex(std::string(name) + "=(-?[0-9]+)")))
        {
            field = std::stoi(match[1]);
        }
    };
    value("X", window.x);
    value("Y", window.y);
    value("WIDTH", window.width);
    value("HEIGHT", window.height);
    return window;
}
} // namespace

std::string Shell(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return output;
    }
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
    {
        output += buffer;
    }
    pclose(pipe);
    return output;
}

std::string ReadFile(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

Geometry DisplayGeometry()
{
    Geometry display = {0, 0, 0, 0};
    std::istringstream(Shell("xdotool getdisplaygeometry")) >> display.width >> display.height;
    return display;
}

void GameExecutable::SetUp()
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the tests with scripts/with-display.sh";
    ASSERT_FALSE(folder.empty());
}

void GameExecutable::TearDown()
{
    Kill();
}

void GameExecutable::LinkAssets()
{
    fs::create_directory_symlink(fs::path(ZORVANTS_SOURCE_DIR) / "assets", folder / "assets");
}

void GameExecutable::Start(const std::vector<Variable> &environment, int errorFd)
{
    pid = fork();
    if (pid == 0)
    {
        for (const Variable &variable : environment)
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
        if (errorFd >= 0 && dup2(errorFd, STDERR_FILENO) < 0)
        {
            _exit(127);
        }
        if (chdir(folder.c_str()) != 0)
        {
            _exit(127);
        }
        execl(ZORVANTS_BINARY_DIR "/zorvants", "zorvants", static_cast<char *>(nullptr));
        _exit(127);
    }
}

int GameExecutable::WaitForExit(std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(50ms);
    }
    return -1;
}

void GameExecutable::Kill()
{
    if (pid > 0)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

Geometry GameExecutable::WaitForFullScreenWindow(const Geometry &display)
{
    Geometry window;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline)
    {
        window = GameWindowGeometry(pid);
        if (window.x == 0 && window.y == 0 && window.width == display.width &&
            window.height == display.height)
        {
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    return window;
}

void GameExecutable::Click(const Geometry &display, Vector2 virtualPoint)
{
    const int x =
        static_cast<int>(virtualPoint.x * static_cast<float>(display.width) / GameState::virtualWidth);
    const int y =
        static_cast<int>(virtualPoint.y * static_cast<float>(display.height) / GameState::virtualHeight);
    // The game sees where the pointer is a frame later than the button, so the pointer comes
    // first; under Xvfb a button held for less than 300 ms may go unseen.
    Shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
          " sleep 0.3 mousedown 1 sleep 0.35 mouseup 1");
}

void GameExecutable::TapKey(const char *key)
{
    Shell(std::string("xdotool keydown ") + key + " sleep 0.35 keyup " + key);
}
