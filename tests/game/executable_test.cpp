// The real game executable on the test display (Xvfb with a window manager): it must fill the
// monitor, end cleanly on a close signal and keep its save file intact.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "raylib.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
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

struct Geometry
{
    int x = -1;
    int y = -1;
    int width = 0;
    int height = 0;
};

Geometry DisplayGeometry()
{
    Geometry display = {0, 0, 0, 0};
    std::istringstream(Shell("xdotool getdisplaygeometry")) >> display.width >> display.height;
    return display;
}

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

class GameExecutable : public ::testing::Test
{
protected:
    fs::path folder;
    pid_t pid = -1;

    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run the tests with scripts/with-display.sh";
        folder =
            fs::temp_directory_path() / ("zorvants-run-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    void TearDown() override
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        fs::remove_all(folder);
    }

    void LinkAssets()
    {
        fs::create_directory_symlink(fs::path(ZORVANTS_SOURCE_DIR) / "assets", folder / "assets");
    }

    void Start()
    {
        pid = fork();
        if (pid == 0)
        {
            if (chdir(folder.c_str()) != 0)
            {
                _exit(127);
            }
            execl(ZORVANTS_BINARY_DIR "/zorvants", "zorvants", static_cast<char *>(nullptr));
            _exit(127);
        }
    }

    // Waits for the game to end by itself; returns the exit status as the shell sees it, or -1.
    int WaitForExit(std::chrono::seconds limit)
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

    // Waits until the game's window covers the whole display from its top-left corner.
    Geometry WaitForFullScreenWindow(const Geometry &display)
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
};

TEST_F(GameExecutable, FillsTheMonitorAndSavesOnSigterm)
{
    LinkAssets();
    std::ofstream(folder / "sav") << "player||1\nscore||52,158,0,0\n";
    Start();

    const Geometry display = DisplayGeometry();
    ASSERT_GT(display.width, 0);
    const Geometry window = WaitForFullScreenWindow(display);
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.width, display.width);
    EXPECT_EQ(window.height, display.height);

    // Give it a few frames, then look at the screen: the title screen fills it.
    std::this_thread::sleep_for(1500ms);
    const fs::path shot = folder / "screen.png";
    Shell("import -window root " + shot.string());
    Image screen = LoadImage(shot.c_str());
    ASSERT_NE(screen.data, nullptr);
    EXPECT_EQ(screen.width, display.width);
    EXPECT_EQ(screen.height, display.height);
    // The stretched virtual screen reaches all four corners: the title background is drawn there.
    for (const Vector2 corner :
         {Vector2{2, 2}, Vector2{static_cast<float>(display.width - 3), 2},
          Vector2{2, static_cast<float>(display.height - 3)},
          Vector2{static_cast<float>(display.width - 3), static_cast<float>(display.height - 3)}})
    {
        const Color c = GetImageColor(screen, static_cast<int>(corner.x), static_cast<int>(corner.y));
        EXPECT_GT(c.r + c.g + c.b, 0) << "black at " << corner.x << "," << corner.y;
    }
    UnloadImage(screen);

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(20s), 0);
    // The best score read at start-up is written back; other lines are carried along.
    EXPECT_EQ(ReadFile(folder / "sav"), "player||1\nscore||52,158,0,0\n");
}

TEST_F(GameExecutable, WritesAWellFormedSaveOnInterrupt)
{
    LinkAssets();
    std::ofstream(folder / "sav") << "score||1,,2\n";
    Start();
    WaitForFullScreenWindow(DisplayGeometry());
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(kill(pid, SIGINT), 0);
    EXPECT_EQ(WaitForExit(20s), 0);
    const std::string saved = ReadFile(folder / "sav");
    EXPECT_TRUE(
        std::regex_match(saved, std::regex("score\\|\\|[0-9]{1,3},[0-9]{1,3},[0-9]{1,3},[0-9]{1,3}\n")))
        << saved;
    EXPECT_EQ(saved, "score||0,0,0,0\n"); // a malformed score is no best score
}

TEST_F(GameExecutable, EndsAtOnceWithoutAssetsAndLeavesTheSaveAlone)
{
    const std::string before = "score||1,2,3\nnot a record\n\n";
    std::ofstream(folder / "sav", std::ios::binary) << before;
    const auto modified = fs::last_write_time(folder / "sav");
    Start();
    EXPECT_EQ(WaitForExit(20s), 255);
    EXPECT_EQ(ReadFile(folder / "sav"), before);
    EXPECT_EQ(fs::last_write_time(folder / "sav"), modified);
    // Only the save file is there: nothing was written beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}
} // namespace
