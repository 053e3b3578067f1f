// The real executable's command line: the help, the version and every kind of wrong argument end
// the program at once with the right status and text, before any window opens and without
// touching the save file.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_executable.h"
#include "support/web_address.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
const char *const usageLine = "Usage: zorvants [OPTION]...\n";

struct CommandLineCase
{
    std::vector<std::string> arguments;
    int status;
    // A pattern the whole of standard output matches.
    std::string output;
    // The one-line error that starts standard error; empty when nothing is wrong.
    std::string error;
};

struct Answer
{
    int status = -1;
    std::string output;
    std::string errors;
};

class CommandLine : public GameExecutable
{
protected:
    // Runs the game without a display: had it gone on to open a window, it would have said
    // that there is no display to show it on and ended with status 1.
    Answer RunWith(const std::vector<std::string> &arguments)
    {
        int output[2] = {-1, -1};
        int errors[2] = {-1, -1};
        Answer run;
        if (pipe(output) != 0 || pipe(errors) != 0)
        {
            ADD_FAILURE() << "no pipes";
            return run;
        }
        Launch launch;
        launch.arguments = arguments;
        launch.environment = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
        launch.ownDisplay = false;
        launch.outputFd = output[1];
        launch.errorFd = errors[1];
        Start(launch);
        close(output[1]);
        close(errors[1]);
        run.output = ReadAll(output[0]);
        run.errors = ReadAll(errors[0]);
        close(output[0]);
        close(errors[0]);
        run.status = WaitForExit(20s);
        Kill();
        return run;
    }
};

std::string Joined(const std::vector<std::string> &arguments)
{
    std::string joined;
    for (const std::string &argument : arguments)
    {
        joined += (joined.empty() ? "" : " ") + argument;
    }
    return joined;
}

// A pattern that matches the text as it is.
std::string Literally(const std::string &text)
{
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// A pattern for a text that starts with `start` and holds the other pieces after it, in order.
std::string StartThenInOrder(const std::string &start, const std::vector<std::string> &pieces)
{
    std::string pattern = Literally(start);
    for (const std::string &piece : pieces)
    {
        pattern += "[\\s\\S]*" + Literally(piece);
    }
    return pattern + "[\\s\\S]*";
}

bool StartsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

TEST_F(CommandLine, AnswersAtOnceAndLeavesTheSaveAlone)
{
    const std::vector<CommandLineCase> cases = {
        // The usage, where the player's circuits go and what their maps may say, then the
        // controls of the keyboard, the mouse and the gamepad.
        {{"--help"},
         0,
         StartThenInOrder(usageLine,
                          {"--windowed", "--pixel-perfect", "--stretch", "--circuit PATH", "--board URL",
                           "--name NAME", "Circuits:", "\"circuits\"", "\"name\"", "\"targetTime\"",
                           "\"goldTime\"", "\"bronzeTime\"", "Controls:", "Keyboard", "Mouse", "Gamepad"}),
         ""},
        {{"--version"}, 0, Literally(std::string("zorvants ") + ZORVANTS_VERSION + "\n"), ""},
        {{"--windowed", "--help"}, 0, StartThenInOrder(usageLine, {"Controls:"}), ""},
        {{"--bogus"}, 2, "", "zorvants: unknown option '--bogus'"},
        {{"-w"}, 2, "", "zorvants: unknown option '-w'"},
        {{"--windowed=x"}, 2, "", "zorvants: option '--windowed' takes no value"},
        {{"--version=2"}, 2, "", "zorvants: option '--version' takes no value"},
        // The picture's choice is remembered only by a game that runs.
        {{"--pixel-perfect", "--bogus"}, 2, "", "zorvants: unknown option '--bogus'"},
        {{"--stretch=no"}, 2, "", "zorvants: option '--stretch' takes no value"},
        {{"extra"}, 2, "", "zorvants: unexpected argument 'extra'"},
        {{"--windowed", "extra"}, 2, "", "zorvants: unexpected argument 'extra'"},
        {{"--help", "--bogus"}, 2, "", "zorvants: unknown option '--bogus'"},
        {{"--circuit"}, 2, "", "zorvants: option '--circuit' needs a value: --circuit PATH"},
        {{"--circuit", "--windowed"}, 2, "", "zorvants: option '--circuit' needs a value: --circuit PATH"},
        {{"--circuit="}, 2, "", "zorvants: invalid value '' for option '--circuit'"},
        {{"--board", WebAddress("ftp", "board.example")},
         2,
         "",
         "zorvants: invalid value '" + WebAddress("ftp", "board.example' for option '--board'")},
        {{"--name", "X"}, 2, "", "zorvants: invalid value 'X' for option '--name'"},
    };
    const std::string before = "player||1\nscore||52,158,0,0\n";
    for (const CommandLineCase &c : cases)
    {
        SCOPED_TRACE("zorvants " + Joined(c.arguments));
        scratch.Empty();
        LinkAssets();
        std::ofstream(folder / "sav", std::ios::binary) << before;
        const auto modified = fs::last_write_time(folder / "sav");

        const Answer run = RunWith(c.arguments);
        EXPECT_EQ(run.status, c.status);
        if (c.error.empty())
        {
            EXPECT_EQ(run.errors, "");
            EXPECT_TRUE(std::regex_match(run.output, std::regex(c.output))) << run.output;
        }
        else
        {
            // One line says what is wrong; the usage follows, without the controls.
            EXPECT_EQ(run.output, "");
            EXPECT_TRUE(StartsWith(run.errors, c.error + "\n" + usageLine)) << run.errors;
            EXPECT_NE(run.errors.find("--windowed"), std::string::npos) << run.errors;
            EXPECT_EQ(run.errors.find("Controls:"), std::string::npos) << run.errors;
        }
        EXPECT_EQ(run.errors.find("no display"), std::string::npos) << "it went on towards a window";
        EXPECT_EQ(ReadFile(folder / "sav"), before);
        EXPECT_EQ(fs::last_write_time(folder / "sav"), modified);
        // Nothing was written beside the save file and the assets.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    }
}

// Accepted options lead on to the game, which here finds no display: so the cases above that
// ended with their answer ended before the game looked for one.
TEST_F(CommandLine, AcceptedOptionsGoOnToTheGame)
{
    LinkAssets();
    const Answer run = RunWith({"--windowed"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(StartsWith(run.errors, "zorvants: no display to show the game on: DISPLAY is not set\n"))
        << run.errors;
    EXPECT_FALSE(fs::exists(folder / "sav"));
}
} // namespace
