/*
 * Turns the command line into a MapCheckOptions that says either which map to check and how, or
 * what to print before exiting. One table of options feeds both the parser's lookup and the help
 * text, so the two list the same names. ReadMapCheckOptions stops at the first bad argument
 * through UsageError, and answers for the help or the version only once all arguments have passed.
 */
#include "mapcheck/map_check_options.h"

#include <algorithm>
#include <vector>

namespace
{
const char *const programName = "zorvants-mapcheck";

struct OptionRow
{
    const char *name;
    const char *help;
};

// A new row is accepted and shown in the help at once, but takes effect only when
// ReadMapCheckOptions also compares its name.
const std::vector<OptionRow> optionRows = {
    {"--circuit", "add the circuit the game would race on the map, or why it would refuse to"},
    {"--layout", "print the layout of that circuit as text instead, the race a board drives again on"},
    {"--strict", "exit with status 3 when the map loads with warnings or its circuit is refused"},
    {"--help", "print this help, then exit"},
    {"--version", "print the version, then exit"},
};

bool IsOption(const std::string &name)
{
    return std::any_of(optionRows.begin(), optionRows.end(),
                       [&](const OptionRow &row) { return name == row.name; });
}

std::string UsageText()
{
    size_t width = 0;
    for (const OptionRow &row : optionRows)
    {
        width = std::max(width, std::string(row.name).size());
    }
    std::string text =
        std::string("Usage: ") + programName + " [OPTION]... MAP.tmx\n" +
        "Read a Tiled map with the game's own reader, without a window, and print what the game\n"
        "reads of it as one JSON object, with warnings for the map's author.\n\n"
        "Options:\n";
    for (const OptionRow &row : optionRows)
    {
        const std::string name = row.name;
        // The longest names, nine characters, get four spaces and "--help" gets 9 - 6 + 4 = 7, so
        // the descriptions line up. As width is the maximum, the unsigned subtraction cannot wrap.
        text += "  " + name + std::string(width - name.size() + 4, ' ') + row.help + "\n";
    }
    return text;
}

const char *const exitStatusText =
    "Exit status:\n"
    "  0  the map loaded\n"
    "  1  the map did not load (out of memory included)\n"
    "  2  a usage error\n"
    "  3  with --strict: the map loaded with warnings, or its circuit is refused;\n"
    "     with --layout: its circuit is refused\n";

MapCheckOptions UsageError(const std::string &error)
{
    MapCheckOptions options;
    options.runCheck = false;
    options.exitStatus = usageErrorStatus;
    options.standardError = std::string(programName) + ": " + error + "\n" + UsageText();
    return options;
}
} // namespace

MapCheckOptions ReadMapCheckOptions(int argc, const char *const argv[])
{
    MapCheckOptions options;
    bool help = false;
    bool version = false;
    int maps = 0;
    for (int i = 1; i < argc; i++)
    {
        const std::string argument = argv[i];
        // A lone "-" or an empty argument counts as a map here.
        if (argument.size() < 2 || argument[0] != '-')
        {
            if (++maps > 1)
            {
                return UsageError("more than one map: '" + options.map + "' and '" + argument + "'");
            }
            options.map = argument;
            continue;
        }
        const size_t equals = argument.find('=');
        // Without "=", find gives npos and substr takes the whole argument; "--strict=1" gives
        // "--strict", which is known and then refused for its value.
        const std::string name = argument.substr(0, equals);
        if (!IsOption(name))
        {
            return UsageError("unknown option '" + name + "'");
        }
        if (equals != std::string::npos)
        {
            return UsageError("option '" + name + "' takes no value");
        }
        options.circuit = options.circuit || name == "--circuit";
        options.layout = options.layout || name == "--layout";
        options.strict = options.strict || name == "--strict";
        help = help || name == "--help";
        version = version || name == "--version";
    }
    // Comes before the map count, so "--help" alone works; with both given, the help wins.
    if (help || version)
    {
        MapCheckOptions answer;
        answer.runCheck = false;
        answer.standardOutput = help ? UsageText() + "\n" + exitStatusText
                                     : std::string(programName) + " " + ZORVANTS_VERSION + "\n";
        return answer;
    }
    // The count tells a missing map from an empty argument, which leaves options.map just as
    // empty.
    if (maps == 0)
    {
        return UsageError("no map given");
    }
    return options;
}
