// The game as a player starts it from the unpacked package, driven through the harness: the
// launcher starts it with a scratch home on a display of its own, the title screen must come up,
// and after SIGTERM the score must be in the player's data folder beside the link to the
// unpacked assets and nothing else. package_test.sh unpacks the package and then runs this.
//   zorvants_play_installed LAUNCHER HOME ASSETS
// Prints one FAIL line per failure and exits with 1 when there was any.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_window.h"
#include "support/real_game.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
int failures = 0;

void Fail(const std::string &what)
{
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    failures++;
}

std::string LastLines(const std::string &text, size_t count)
{
    std::vector<std::string> lines;
    std::istringstream all(text);
    for (std::string line; std::getline(all, line);)
    {
        lines.push_back(line + "\n");
    }
    std::string last;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); i++)
    {
        last += lines[i];
    }
    return last;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s LAUNCHER HOME ASSETS\n", argv[0]);
        return 2;
    }
    const fs::path home = argv[2];
    const fs::path assets = argv[3];
    const fs::path data = home / ".local/share/zorvants";
    SetTraceLogLevel(LOG_WARNING);

    RealGame game;
    GameStart start;
    start.command = {argv[1]};
    start.environment = {{"HOME", home.string()}, {"XDG_DATA_HOME", ""}};
    start.folder = home.parent_path();
    start.screen = "512x480x24";
    if (!game.Start(start))
    {
        Fail("the game did not start: " + game.error);
        return 1;
    }
    // The title screen: the game's window (the launcher's own process, as it execs the game) fills
    // the display, and the title's background reaches all four corners.
    const Geometry display = {0, 0, game.width, game.height};
    const bool title = game.CheckEvery(2, 60s,
                                       [&]
                                       {
                                           const Geometry window = WindowGeometry(game);
                                           if (window.x != 0 || window.y != 0 || window.width != game.width ||
                                               window.height != game.height)
                                           {
                                               return false;
                                           }
                                           Image screen = game.Screenshot();
                                           const bool lit = CornersLit(screen, display);
                                           UnloadImage(screen);
                                           return lit;
                                       });
    if (!title)
    {
        std::fprintf(stderr, "the game's standard error:\n%s", LastLines(game.Errors(), 20).c_str());
        Fail(std::string("no title screen within 60 seconds (game still running: ") +
             (game.Running() ? "yes" : "no") + ")");
        return 1;
    }

    // SIGTERM closes the game cleanly, and its score is saved in the player's data folder.
    const int status = game.Stop(30s);
    if (status != 0)
    {
        Fail("the game ended with status " + std::to_string(status) +
             " after SIGTERM (-1: not within 30 seconds): " + LastLines(game.Errors(), 5));
    }
    std::ifstream saveFile(data / "sav");
    const std::string save((std::istreambuf_iterator<char>(saveFile)), std::istreambuf_iterator<char>());
    if (!std::regex_search(save, std::regex("(^|\n)score\\|\\|[0-9]+,[0-9]+,[0-9]+,[0-9]+(\n|$)")))
    {
        Fail("no score line in " + (data / "sav").string() + ": " + save);
    }
    std::error_code noLink;
    if (!fs::is_symlink(data / "assets") || fs::read_symlink(data / "assets", noLink) != assets)
    {
        Fail((data / "assets").string() + " is not the link to the unpacked assets");
    }
    std::vector<std::string> entries;
    std::error_code noFolder;
    for (const fs::directory_entry &entry : fs::directory_iterator(data, noFolder))
    {
        entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    if (entries != std::vector<std::string>{"assets", "circuits", "sav"})
    {
        std::string listed;
        for (const std::string &entry : entries)
        {
            listed += entry + " ";
        }
        Fail("the data folder holds other than assets, circuits and sav: " + listed);
    }
    // The folder for the player's own circuits is there, empty, for the title to list.
    if (!fs::is_directory(data / "circuits") || !fs::is_empty(data / "circuits", noFolder))
    {
        Fail((data / "circuits").string() + " is not an empty folder");
    }
    return failures > 0 ? 1 : 0;
}
