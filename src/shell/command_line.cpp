/*
 * Turns the program's arguments into either options to run the game with or a text to print and an
 * exit status. ReadCommandLine hands the arguments to ParseArguments, which looks each one up in a
 * table of rows and lets the row's own function store the value in ParsedArguments. The same table
 * feeds UsageText, so an option added as a row is both read and listed in the help. Nothing is
 * printed here: errors, help and version come back as strings in CommandLine.
 */
#include "shell/command_line.h"
#include "shell/command_line_testing.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "save/board_values.h"
#include "state/controls.h"

namespace
{
const char *const programName = "zorvants";
const int usageErrorStatus = 2;

// "W", "W or Up", "F11, Alt+Enter or Alt+keypad Enter".
std::string JoinNames(const std::vector<std::string> &names)
{
    std::string joined;
    for (size_t i = 0; i < names.size(); i++)
    {
        if (i > 0)
        {
            // The separator goes in front of a name, so the last name is known when its turn
            // comes: of three names, the second gets ", " and the third " or ". A single name gets
            // none.
            joined += i + 1 == names.size() ? " or " : ", ";
        }
        joined += names[i];
    }
    return joined;
}

// What the help prints after the options, made from the table the game reads its controls from;
// the mouse is the title screen's own.
std::string ControlsText()
{
    using Rows = std::vector<std::pair<std::string, std::string>>;
    const std::vector<ActionControlNames> actions = NameControls();
    Rows keyboard;
    Rows gamepad;
    for (const ActionControlNames &action : actions)
    {
        // An action without keys or without gamepad controls gets no row in that group, so no line
        // starts with an empty name.
        if (!action.keys.empty())
        {
            keyboard.emplace_back(JoinNames(action.keys), action.purpose);
        }
        if (!action.gamepad.empty())
        {
            gamepad.emplace_back(JoinNames(action.gamepad), action.purpose);
        }
    }
    const Rows mouse = {{"left button", "Play, Quit, or < and > of the circuit on the title screen"}};
    // One width is taken over all three groups before any text is built, so the purposes line up
    // in one column from the keyboard rows to the gamepad rows.
    size_t width = 0;
    for (const Rows *rows : std::initializer_list<const Rows *>{&keyboard, &mouse, &gamepad})
    {
        for (const auto &row : *rows)
        {
            width = std::max(width, row.first.size());
        }
    }
    std::string text = "Controls:\n";
    const auto addGroup = [&](const char *title, const Rows &rows)
    {
        text += std::string("  ") + title + "\n";
        for (const auto &row : rows)
        {
            // The subtraction is of unsigned sizes and can't wrap, because width is the largest of
            // these same lengths; the longest row still gets four spaces.
            text += "    " + row.first + std::string(width - row.first.size() + 4, ' ') + row.second + "\n";
        }
    };
    addGroup("Keyboard", keyboard);
    addGroup("Mouse", mouse);
    addGroup("Gamepad (the first one connected)", gamepad);
    return text;
}

// Where the player's own circuits go and how their author names them, for the help.
const char *const circuitsText =
    "Circuits:\n"
    "  The title screen offers the game's own circuits and every Tiled map (.tmx) in the folder\n"
    "  \"circuits\" of the folder the game runs in, beside its save file \"sav\" (the installed\n"
    "  game runs in ${XDG_DATA_HOME:-~/.local/share}/zorvants). A map names its circuit with the\n"
    "  string property \"name\" and may give a target time in seconds with the float property\n"
    "  \"targetTime\", and the medals' times with \"goldTime\", \"silverTime\" and \"bronzeTime\":\n"
    "  map properties, set in Tiled under Map > Map Properties.\n";

const std::vector<OptionRow> gameOptionRows = {
    {"--help", nullptr, "print this help and the controls, then exit",
     [](ParsedArguments &parsed, const std::string &)
     {
         parsed.help = true;
         return true;
     }},
    {"--version", nullptr, "print the version, then exit",
     [](ParsedArguments &parsed, const std::string &)
     {
         parsed.version = true;
         return true;
     }},
    {"--windowed", nullptr, "play in a window instead of full screen",
     [](ParsedArguments &parsed, const std::string &)
     {
         parsed.options.windowed = true;
         return true;
     }},
    {"--pixel-perfect", nullptr, "show the picture in whole pixels with black around it, from now on",
     [](ParsedArguments &parsed, const std::string &)
     {
         parsed.options.pixelPerfect = true;
         return true;
     }},
    {"--stretch", nullptr, "stretch the picture over the whole screen, from now on (the default)",
     [](ParsedArguments &parsed, const std::string &)
     {
         // Storing false is not the same as storing nothing: ApplyDisplayOptions saves a stored
         // value and falls back on the saved choice only when there is none. Rows run in the order
         // of the arguments, so of --pixel-perfect and --stretch the later one counts.
         parsed.options.pixelPerfect = false;
         return true;
     }},
    {"--circuit", "PATH", "race on the circuit of the Tiled map PATH instead of the game's own",
     [](ParsedArguments &parsed, const std::string &path)
     {
         parsed.options.circuitPath = path;
         return !path.empty();
     }},
    {"--board", "URL", "send races to the board of times at URL (http or https) for this run",
     [](ParsedArguments &parsed, const std::string &address)
     {
         // What BoardAddress returns is stored, not the text as typed, and an empty result makes
         // the value invalid. The name below works the same way.
         parsed.options.boardAddress = BoardAddress(address);
         return !parsed.options.boardAddress.empty();
     }},
    {"--name", "NAME", "sign up on the board as NAME, 3 to 10 letters A-Z and digits",
     [](ParsedArguments &parsed, const std::string &name)
     {
         parsed.options.playerName = BoardPlayerName(name);
         return !parsed.options.playerName.empty();
     }},
};

bool StartsWith(const std::string &text, const char *prefix)
{
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

const OptionRow *FindRow(std::span<const OptionRow> rows, const std::string &name)
{
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const OptionRow &r) { return name == r.name; });
    // Points into the caller's table, so it is good only as long as that table is.
    return (row == rows.end()) ? nullptr : &*row;
}

// How the usage shows an option: its name, and its value's name after it.
std::string Synopsis(const OptionRow &row)
{
    return (row.valueName == nullptr) ? std::string(row.name) : std::string(row.name) + " " + row.valueName;
}

// The value of the option that `arguments[index]` names, given after "=" or as the next
// argument; then `index` moves past it. False when there is none.
bool TakeValue(const std::vector<std::string> &arguments, size_t &index, size_t equals, std::string &value)
{
    const std::string &argument = arguments[index];
    if (equals != std::string::npos)
    {
        // May be empty, as in "--circuit=", which counts as a value given; the row's apply decides
        // whether to accept it.
        value = argument.substr(equals + 1);
        return true;
    }
    // The next argument is the value, unless it is another option: a forgotten value should
    // not swallow the option after it.
    if (index + 1 < arguments.size() && !StartsWith(arguments[index + 1], "--"))
    {
        // The caller's loop index moves too, so the value isn't read again as an argument: for
        // "--circuit a.tmx --windowed" it goes from 0 to 1, and the loop's own step then reaches
        // 2.
        value = arguments[++index];
        return true;
    }
    return false;
}
} // namespace

std::span<const OptionRow> GameOptionRows()
{
    return gameOptionRows;
}

ParsedArguments ParseArguments(std::span<const OptionRow> rows, const std::vector<std::string> &arguments)
{
    ParsedArguments parsed;
    for (size_t index = 0; index < arguments.size(); index++)
    {
        const std::string &argument = arguments[index];
        if (!StartsWith(argument, "-"))
        {
            parsed.error = "unexpected argument '" + argument + "'";
            return parsed;
        }
        // The first "=" splits, so "--circuit=a=b.tmx" gives the value "a=b.tmx". Without one,
        // find returns npos and the name below is the whole argument.
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const OptionRow *row = FindRow(rows, name);
        if (row == nullptr)
        {
            parsed.error = "unknown option '" + name + "'";
            return parsed;
        }
        std::string value;
        // Checked before apply, since a row without a value ignores its text and "--windowed=no"
        // would otherwise turn the window on.
        if (row->valueName == nullptr && equals != std::string::npos)
        {
            parsed.error = "option '" + name + "' takes no value";
            return parsed;
        }
        if (row->valueName != nullptr && !TakeValue(arguments, index, equals, value))
        {
            parsed.error = "option '" + name + "' needs a value: " + Synopsis(*row);
            return parsed;
        }
        // Whatever earlier arguments stored stays in parsed after an error, so callers must look
        // at error first.
        if (!row->apply(parsed, value))
        {
            parsed.error = "invalid value '" + value + "' for option '" + name + "'";
            return parsed;
        }
    }
    return parsed;
}

std::string UsageText(std::span<const OptionRow> rows)
{
    size_t width = 0;
    for (const OptionRow &row : rows)
    {
        // Measured on the synopsis, value name included. In the game's table "--pixel-perfect" is
        // widest at 15, so "--help" is followed by 15 - 6 + 4 = 13 spaces.
        width = std::max(width, Synopsis(row).size());
    }
    std::string text =
        std::string("Usage: ") + programName + " [OPTION]...\n" +
        "Drive a truck three laps around a circuit of four checkpoints against the clock.\n\n" + "Options:\n";
    for (const OptionRow &row : rows)
    {
        const std::string synopsis = Synopsis(row);
        text += "  " + synopsis + std::string(width - synopsis.size() + 4, ' ') + row.help + "\n";
    }
    return text;
}

CommandLine ReadCommandLine(int argc, const char *const argv[])
{
    // Skips the program's name; with an argc of 0 the min keeps the start from passing the end,
    // and the list is empty.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const ParsedArguments parsed = ParseArguments(GameOptionRows(), arguments);
    CommandLine commandLine;
    commandLine.options = parsed.options;
    // The order decides when several apply: a wrong argument wins over --help, and --help over
    // --version. Only the error changes the exit status; the other two leave it at 0.
    if (!parsed.error.empty())
    {
        commandLine.runGame = false;
        commandLine.exitStatus = usageErrorStatus;
        commandLine.standardError =
            std::string(programName) + ": " + parsed.error + "\n" + UsageText(GameOptionRows());
    }
    else if (parsed.help)
    {
        commandLine.runGame = false;
        commandLine.standardOutput =
            UsageText(GameOptionRows()) + "\n" + circuitsText + "\n" + ControlsText();
    }
    else if (parsed.version)
    {
        commandLine.runGame = false;
        commandLine.standardOutput = std::string(programName) + " " + ZORVANTS_VERSION + "\n";
    }
    return commandLine;
}
