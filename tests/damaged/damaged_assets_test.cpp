// The real game started on a copy of its assets with one thing damaged: a missing or broken
// picture, sound or map, a hostile map, a save file it cannot use. Whatever is damaged, the game
// must run, let the player into a race, close cleanly on request with exit status 0 and keep a
// well-formed save; where raylib can tell which file failed, its log must name it.
// Every case has a display and sound server of its own, so cases may run side by side.
#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "raylib.h"
#include "support/real_game.h"
#include "support/save_records.h"
#include "support/scratch_folder.h"
#include "support/text_file.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
const fs::path sourceAssets = fs::path(ZORVANTS_SOURCE_DIR) / "assets";
const fs::path hostileMaps = fs::path(ZORVANTS_SOURCE_DIR) / "tests/tiled/fixtures/hostile";
const std::string savedScore = "score||52,158,0,0\n";

enum class CloseBy
{
    Signal,
    WindowManager
};

enum class SaveOutcome
{
    Unchanged,          // the file is written back byte for byte
    LeftAsItIs,         // the game may not read or write the file: the same file, not written to
    DirectoryUntouched, // "sav" is a folder: nothing can be saved, and the folder stays as it was
};

struct DamageCase
{
    std::string name;
    // Damages the game's working folder, which holds a copy of the assets and the save file.
    std::function<void(const fs::path &folder)> damage;
    // Text that a WARNING line of raylib's log must hold; empty where raylib names nothing.
    std::string warning;
    CloseBy close = CloseBy::Signal;
    SaveOutcome save = SaveOutcome::Unchanged;
    // Root reads files whatever their mode; this case needs the game to play by the permissions.
    bool withoutFileOverride = false;
    // What the game's standard error says about its save; empty where it says nothing.
    std::string saveReport = "";
};

std::string TestName(const std::string &text)
{
    std::string name;
    for (const char c : text)
    {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// Replaces the first occurrence of `from` in the game's map; a map without it is a broken case.
void EditMap(const fs::path &folder, const std::string &from, const std::string &to)
{
    const fs::path map = folder / "assets/map1.tmx";
    std::string text = ReadWholeFile(map);
    const size_t at = text.find(from);
    if (at == std::string::npos)
    {
        throw std::runtime_error("map1.tmx has no \"" + from + "\" to change");
    }
    WriteWholeFile(map, text.replace(at, from.size(), to));
}

// Lines of random bytes, none starting like a record, with the score record halfway down.
std::string GarbageSave()
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(0, 60);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text;
    for (int line = 0; line < 100000; line++)
    {
        if (line == 50000)
        {
            text += savedScore;
            continue;
        }
        const int size = length(random);
        for (int i = 0; i < size; i++)
        {
            char c = static_cast<char>(byte(random));
            if (c == '\n' || (i == 0 && c == 's'))
            {
                c = '#';
            }
            text += c;
        }
        text += '\n';
    }
    return text;
}

std::vector<DamageCase> MissingFileCases()
{
    std::vector<fs::path> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(sourceAssets))
    {
        files.push_back(entry.path().filename());
    }
    std::sort(files.begin(), files.end());
    std::vector<DamageCase> cases;
    for (const fs::path &file : files)
    {
        const std::string name = file.string();
        // The truck's tiles are looked for before they are loaded, so a missing one goes unnoticed
        // by raylib; every other file is handed to raylib, which names it when it fails. A folder
        // (the other circuits) is only read when the game is told to race from it, so nothing
        // notices it missing.
        const bool truckTile = name.rfind("truck_1_", 0) == 0;
        const bool isFolder = fs::is_directory(sourceAssets / file);
        cases.push_back({"Missing_" + TestName(name),
                         [name](const fs::path &folder) { fs::remove_all(folder / "assets" / name); },
                         truckTile || isFolder ? "" : "assets/" + name});
    }
    return cases;
}

std::vector<DamageCase> BrokenFileCases()
{
    return {
        {"TruncatedPng",
         [](const fs::path &folder)
         {
             const fs::path png = folder / "assets/tilesetforplains.png";
             fs::resize_file(png, fs::file_size(png) / 2);
         },
         "IMAGE: Failed to load image data"},
        // A truck tile passes the existence check and then fails to decode.
        {"TextFileNamedPng",
         [](const fs::path &folder) { WriteWholeFile(folder / "assets/truck_1_7.png", "not a picture\n"); },
         "IMAGE: Failed to load image data"},
        {"ZeroByteOgg", [](const fs::path &folder) { WriteWholeFile(folder / "assets/race1.ogg", ""); },
         "assets/race1.ogg"},
    };
}

std::vector<DamageCase> BrokenMapCases()
{
    return {
        {"MapNotXml",
         [](const fs::path &folder) { WriteWholeFile(folder / "assets/map1.tmx", "map1, not XML <<<&\n"); },
         "", CloseBy::WindowManager},
        {"IsometricMap",
         [](const fs::path &folder)
         { EditMap(folder, "orientation=\"orthogonal\"", "orientation=\"isometric\""); },
         "", CloseBy::WindowManager},
        {"TilesetSpacingMinus100",
         [](const fs::path &folder)
         { EditMap(folder, "name=\"markers\" tilewidth", "name=\"markers\" spacing=\"-100\" tilewidth"); },
         ""},
        {"ImageTwoBillionPixelsWide",
         [](const fs::path &folder)
         {
             EditMap(folder, "source=\"map_markers.png\" width=\"256\"",
                     "source=\"map_markers.png\" width=\"2000000000\"");
         },
         ""},
        {"SeparateTilesetMissing",
         [](const fs::path &folder)
         { EditMap(folder, "source=\"road.tsx\"", "source=\"no_such_tileset.tsx\""); },
         "assets/no_such_tileset.tsx"},
        {"Gid4294967295",
         [](const fs::path &folder)
         { EditMap(folder, "<data encoding=\"csv\">\n0,", "<data encoding=\"csv\">\n4294967295,"); },
         ""},
    };
}

// Every hostile map fixture there is, each in place of the game's map.
std::vector<DamageCase> HostileMapCases()
{
    std::vector<fs::path> maps;
    if (fs::is_directory(hostileMaps))
    {
        for (const fs::directory_entry &entry : fs::directory_iterator(hostileMaps))
        {
            if (entry.path().extension() == ".tmx")
            {
                maps.push_back(entry.path());
            }
        }
    }
    std::sort(maps.begin(), maps.end());
    std::vector<DamageCase> cases;
    for (const fs::path &map : maps)
    {
        cases.push_back(
            {"Hostile_" + TestName(map.stem().string()),
             [map](const fs::path &folder)
             { fs::copy_file(map, folder / "assets/map1.tmx", fs::copy_options::overwrite_existing); },
             "", CloseBy::WindowManager});
    }
    return cases;
}

std::vector<DamageCase> BrokenSaveCases()
{
    return {
        {"SaveIsDirectory",
         [](const fs::path &folder)
         {
             fs::remove(folder / "sav");
             fs::create_directory(folder / "sav");
             WriteWholeFile(folder / "sav/inside", savedScore);
         },
         "", CloseBy::WindowManager, SaveOutcome::DirectoryUntouched},
        {"SaveUnreadable", [](const fs::path &folder) { fs::permissions(folder / "sav", fs::perms::none); },
         "", CloseBy::WindowManager, SaveOutcome::LeftAsItIs, true,
         "best score lost, sav cannot be read and is left as it is: Permission denied"},
        {"SaveReadOnly",
         [](const fs::path &folder) {
             fs::permissions(folder / "sav",
                             fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "", CloseBy::Signal, SaveOutcome::LeftAsItIs, true,
         "best score lost, sav cannot be written and is left as it is: Permission denied"},
        {"SaveOfAnotherUser",
         [](const fs::path &folder)
         {
             // Only root can give a file away; anyone else's game finds its own file read-only.
             if (geteuid() != 0 || chown((folder / "sav").c_str(), 65534, 65534) != 0)
             {
                 fs::permissions(folder / "sav",
                                 fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             }
         },
         "", CloseBy::WindowManager, SaveOutcome::LeftAsItIs, true,
         "best score lost, sav cannot be written and is left as it is: Permission denied"},
        {"Save100000LinesOfGarbage",
         [](const fs::path &folder) { WriteWholeFile(folder / "sav", GarbageSave()); }, "", CloseBy::Signal},
    };
}

std::vector<DamageCase> AllCases()
{
    std::vector<DamageCase> cases;
    for (auto group : {MissingFileCases, BrokenFileCases, BrokenMapCases, HostileMapCases, BrokenSaveCases})
    {
        for (DamageCase &damageCase : group())
        {
            cases.push_back(std::move(damageCase));
        }
    }
    return cases;
}

// Every file below a folder with its content, to see that nothing in it changed.
std::map<std::string, std::string> FolderContents(const fs::path &folder)
{
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder))
    {
        contents[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? ReadWholeFile(entry.path()) : "";
    }
    return contents;
}

bool HasWarningWith(const std::string &log, const std::string &text)
{
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.find("WARNING") != std::string::npos && line.find(text) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

// Pure white pixels where the race screen draws its lap counter; the title screen has none there.
int LapCounterPixels(const Image &screen)
{
    int white = 0;
    const int left = 100 * screen.width / 256;
    const int right = 150 * screen.width / 256;
    const int top = 20 * screen.height / 240;
    const int bottom = 46 * screen.height / 240;
    for (int y = top; y < bottom; y++)
    {
        for (int x = left; x < right; x++)
        {
            const Color c = GetImageColor(screen, x, y);
            white += (c.r > 250 && c.g > 250 && c.b > 250) ? 1 : 0;
        }
    }
    return white;
}

// A key held down or let go, and the game's frames to wait after it.
struct KeyStep
{
    bool down; // held down, or let go
    const char *key;
    long frames;
};

void PrintTo(const DamageCase &damageCase, std::ostream *out)
{
    *out << damageCase.name;
}

class DamagedAssets : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedAssets, GameRacesClosesAndKeepsItsSave)
{
    const DamageCase &damage = GetParam();
    SetTraceLogLevel(LOG_WARNING);
    ScratchFolder scratch("zorvants-damaged");
    ASSERT_FALSE(scratch.path.empty());
    const fs::path folder = scratch.path / "game";
    fs::create_directories(folder);
    fs::copy(sourceAssets, folder / "assets", fs::copy_options::recursive);
    WriteWholeFile(folder / "sav", savedScore);
    ASSERT_NO_THROW(damage.damage(folder));
    const std::string saveBefore = fs::is_regular_file(folder / "sav") ? ReadWholeFile(folder / "sav") : "";
    struct stat saveStatusBefore = {};
    stat((folder / "sav").c_str(), &saveStatusBefore);
    const auto saveFolderBefore = fs::is_directory(folder / "sav") ? FolderContents(folder / "sav")
                                                                   : std::map<std::string, std::string>();

    RealGame game;
    GameStart start;
    start.folder = folder;
    start.screen = "512x480x24";
    if (damage.withoutFileOverride)
    {
        start.command = WithoutFileOverride(start.command);
    }
    ASSERT_TRUE(game.Start(start)) << game.error;
    ASSERT_TRUE(game.WaitForFrame(12, 120s))
        << "no frames counted (the counter notes SDL_GL_SwapWindow calls)\n"
        << game.Output() << game.Errors();

    // Into the race by the Play button; the race screen follows half a second (12 frames) after
    // the click.
    ASSERT_TRUE(game.ClickVirtual({65.0f, 53.0f}));
    ASSERT_TRUE(game.WaitForFrames(18, 30s));
    Image race = game.Screenshot();
    ASSERT_NE(race.data, nullptr);
    EXPECT_GT(LapCounterPixels(race), 100) << "the race screen did not come up";
    UnloadImage(race);

    // Drive a little: ahead, ahead and right, then boost.
    const KeyStep drive[] = {{true, "w", 12},      {true, "d", 10},       {false, "d", 0},
                             {true, "Shift_L", 7}, {false, "Shift_L", 0}, {false, "w", 0}};
    for (const KeyStep &step : drive)
    {
        EXPECT_TRUE(game.Key(step.key, step.down)) << step.key;
        EXPECT_TRUE(game.WaitForFrames(step.frames, 30s));
    }
    ASSERT_TRUE(game.WaitForFrame(100, 60s)) << "frames shown: " << game.Frames();

    ASSERT_TRUE(damage.close == CloseBy::Signal ? game.Signal(SIGTERM) : game.CloseWindow());
    EXPECT_EQ(game.WaitForExit(30s), 0) << game.Errors();
    const std::string log = game.Output();
    if (!damage.warning.empty())
    {
        EXPECT_TRUE(HasWarningWith(log, damage.warning)) << "no WARNING line with " << damage.warning << "\n"
                                                         << log;
    }

    switch (damage.save)
    {
        case SaveOutcome::Unchanged:
            EXPECT_TRUE(ReadWholeFile(folder / "sav") == saveBefore) << "the save changed";
            EXPECT_TRUE(HasWellFormedScore(ReadWholeFile(folder / "sav")));
            break;
        case SaveOutcome::LeftAsItIs:
        {
            struct stat status = {};
            ASSERT_EQ(stat((folder / "sav").c_str(), &status), 0);
            EXPECT_EQ(status.st_ino, saveStatusBefore.st_ino) << "the save was replaced";
            EXPECT_EQ(status.st_mode, saveStatusBefore.st_mode);
            EXPECT_EQ(status.st_uid, saveStatusBefore.st_uid);
            EXPECT_TRUE(status.st_mtim.tv_sec == saveStatusBefore.st_mtim.tv_sec &&
                        status.st_mtim.tv_nsec == saveStatusBefore.st_mtim.tv_nsec)
                << "the save was written to";
            EXPECT_TRUE(ReadWholeFile(folder / "sav") == saveBefore) << "the save changed";
            break;
        }
        case SaveOutcome::DirectoryUntouched:
            ASSERT_TRUE(fs::is_directory(folder / "sav"));
            EXPECT_EQ(FolderContents(folder / "sav"), saveFolderBefore);
            break;
    }
    if (!damage.saveReport.empty())
    {
        EXPECT_NE(game.Errors().find(damage.saveReport), std::string::npos) << game.Errors();
    }
    // Nothing but the assets and the save: no half-written save file is left behind.
    std::vector<std::string> entries;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
    {
        entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"assets", "sav"}));
}

INSTANTIATE_TEST_SUITE_P(OneThingDamaged, DamagedAssets, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<DamageCase> &info) { return info.param.name; });
} // namespace
