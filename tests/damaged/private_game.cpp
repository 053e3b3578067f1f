/*
 * Wraps the real-game harness for tests: options become a start request, later calls go to the one
 * harness object, and file helpers read and write whole files. Start has to come first, since it
 * launches the game and sends its output to two log files. Stdout and Stderr read those files back
 * from disk, so they work both while the game runs and after it ended.
 */
#include "damaged/private_game.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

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
}

PrivateGame::~PrivateGame()
{
    if (game.Running())
    {
        game.Stop(15s);
    }
}

bool PrivateGame::Start(std::string &error)
{
    GameStart start;
    start.folder = options.workingFolder;
    start.screen = options.screen;
    if (options.withoutFileOverride)
    {
        start.command = WithoutFileOverride(start.command);
    }
    // Added after any wrapping of the command, so the arguments stay last and reach the game.
    start.command.insert(start.command.end(), options.arguments.begin(), options.arguments.end());
    const int output = open((options.logFolder / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = open((options.logFolder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    start.outputFd = output;
    start.errorFd = errors;
    // Start is not tried unless both logs opened, so an empty game.error below points to the
    // files.
    const bool started = output >= 0 && errors >= 0 && game.Start(start);
    close(output);
    close(errors);
    if (!started)
    {
        error = game.error.empty() ? "the log files could not be made" : game.error;
    }
    return started;
}

long PrivateGame::Frames() const
{
    return game.Frames();
}

bool PrivateGame::WaitForFrames(long frames, std::chrono::seconds limit)
{
    // The count is a total since the game started, not frames from now.
    return game.WaitForFrame(frames, limit);
}

int PrivateGame::ScreenWidth() const
{
    return game.width;
}

int PrivateGame::ScreenHeight() const
{
    return game.height;
}

bool PrivateGame::ClickVirtual(float x, float y)
{
    return game.ClickVirtual({x, y});
}

bool PrivateGame::HoldKey(const std::string &key, std::chrono::milliseconds hold) const
{
    // Rounds up to whole frames: 100 ms is 2.4 frames, and (2400 + 999) / 1000 gives 3.
    const long frames = (hold.count() * 24 + 999) / 1000;
    return game.HoldKey(key, std::max(frames, RealGame::holdFrames));
}

bool PrivateGame::Screenshot(const fs::path &file) const
{
    Image screen = game.Screenshot();
    // raylib picks the format by the file name's extension.
    const bool written = screen.data != nullptr && ExportImage(screen, file.c_str());
    UnloadImage(screen);
    return written;
}

bool PrivateGame::Terminate() const
{
    // kill would signal a whole process group for a pid of 0 or below.
    return game.pid > 0 && kill(game.pid, SIGTERM) == 0;
}

bool PrivateGame::CloseWindow() const
{
    return game.CloseWindow();
}

int PrivateGame::WaitForExit(std::chrono::seconds limit)
{
    return game.WaitForExit(limit);
}

std::string PrivateGame::Stdout() const
{
    return ReadWholeFile(options.logFolder / "stdout.txt");
}

std::string PrivateGame::Stderr() const
{
    return ReadWholeFile(options.logFolder / "stderr.txt");
}
