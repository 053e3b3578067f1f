// The controls are documented in the help, the README and the manual page; the game reads them
// from one table. Every control of that table must appear in each of them, so a key added to the
// game cannot go unmentioned.
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "shell/command_line.h"
#include "state/controls.h"

namespace
{
std::string ReadSource(const char *relative)
{
    std::ifstream in(std::string(ZORVANTS_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines from the first one that starts with `heading` up to the next heading of that kind.
std::string Section(const std::string &text, const std::string &heading, const std::string &nextHeading)
{
    const size_t start = text.find("\n" + heading);
    if (start == std::string::npos)
    {
        return "";
    }
    const size_t end = text.find("\n" + nextHeading, start + 1 + heading.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string Lower(std::string text)
{
    for (char &c : text)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Whether the name stands in the text as words of its own: "A" is not found in "Accelerate".
bool HasWords(const std::string &text, const std::string &name)
{
    const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
    {
        const bool startsWord = at == 0 || !isWordChar(text[at - 1]);
        const size_t after = at + name.size();
        const bool endsWord = after >= text.size() || !isWordChar(text[after]);
        if (startsWord && endsWord)
        {
            return true;
        }
    }
    return false;
}

// A gamepad control as the documents name it, without when it counts: "north button (Y,
// Triangle) while paused" is the north button (Y, Triangle) in the manual's pause paragraph.
std::string ButtonName(const std::string &control)
{
    const size_t close = control.find(')');
    return close == std::string::npos ? control : control.substr(0, close + 1);
}

struct Document
{
    const char *name;
    std::string controls;
};

TEST(ControlsDocuments, EveryControlOfTheTableIsInTheHelpTheReadmeAndTheManual)
{
    const char *arguments[] = {"zorvants", "--help"};
    std::string manual = Section(ReadSource("packaging/zorvants.6"), ".SH CONTROLS", ".SH ");
    // The manual's markup quotes names of two words: .BR "Left Shift" " or " "Right Shift".
    std::erase(manual, '"');
    const Document documents[] = {
        {"--help", ReadCommandLine(2, arguments).standardOutput},
        {"README.md", Section(ReadSource("README.md"), "## Controls", "## ")},
        {"zorvants.6", manual},
    };
    const std::vector<ActionControlNames> actions = NameControls();
    ASSERT_FALSE(actions.empty());
    for (const Document &document : documents)
    {
        ASSERT_FALSE(document.controls.empty()) << document.name << " has no controls section";
        for (const ActionControlNames &action : actions)
        {
            // Keys are named as they are printed on them, so case counts ("A" is not "a").
            for (const std::string &key : action.keys)
            {
                EXPECT_TRUE(HasWords(document.controls, key))
                    << document.name << " lacks the key " << key << " (" << action.purpose << ")";
            }
            // A button is named where it sits with the letters pads print on it, "south button
            // (A, Cross)", the way the table names it, in each document.
            for (const std::string &control : action.gamepad)
            {
                EXPECT_TRUE(HasWords(Lower(document.controls), Lower(ButtonName(control))))
                    << document.name << " lacks the gamepad's " << control << " (" << action.purpose << ")";
            }
        }
    }
}

TEST(ControlsDocuments, TheHelpListsEachActionWithItsControlsOnOneLine)
{
    const char *arguments[] = {"zorvants", "--help"};
    const std::string help = ReadCommandLine(2, arguments).standardOutput;
    struct Case
    {
        const char *line;
    };
    // Worked out from the table by hand: names joined by "or", the purposes in one column.
    const Case cases[] = {
        {"    W or Up                                     accelerate\n"},
        {"    Enter or keypad Enter                       Play on the title screen\n"},
        {"    F11, Alt+Enter or Alt+keypad Enter          switch between full screen and a window\n"},
        {"    left button                                 Play, Quit, or < and > of the circuit on the title "
         "screen\n"},
        {"    Left or A                                   previous circuit on the title screen\n"},
        {"    D-pad or left stick                         next circuit on the title screen\n"},
        {"    south button (A, Cross) or right trigger    accelerate\n"},
        {"    D-pad or left stick                         steer left\n"},
        {"    north button (Y, Triangle) while paused     restart the race\n"},
        {"    R                                           restart the race\n"},
    };
    for (const Case &c : cases)
    {
        EXPECT_NE(help.find(c.line), std::string::npos) << "missing line:\n" << c.line << "in:\n" << help;
    }
}
} // namespace
