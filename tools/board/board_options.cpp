/*
 * Turns the board's command line into a BoardOptions and leaves printing and exiting to the
 * caller, which gets the texts and the exit status in the result. ReadBoardOptions looks each
 * argument up in optionRows, the same table UsageText prints, so the parser and the help agree on
 * which options exist and which take a value. A branch on the option's name then reads the value
 * into its field. The first argument that cannot be read ends the work with UsageError's answer.
 */
#include "board/board_options.h"

#include <algorithm>
#include <charconv>

namespace
{
const char *const programName = "zorvants-board";

struct OptionRow
{
    const char *name;
    const char *value; // nullptr for an option without a value
    const char *help;
};

// An option with a value needs a branch in ReadBoardOptions besides its row, or its value is
// accepted and ignored. The defaults named in the help are typed by hand and must follow those in
// BoardOptions.
const std::vector<OptionRow> optionRows = {
    {"--listen", "ADDRESS:PORT", "listen there (plain HTTP; default 127.0.0.1:8030)"},
    {"--database", "FILE|URL", "a SQLite file (default board.sqlite) or postgresql://..."},
    {"--web", "DIR", "serve the files of DIR (the game's page) at the other paths"},
    {"--cors", "ORIGIN", "let pages of ORIGIN call the board (may be given again)"},
    {"--requests-per-minute", "N", "requests one address may make in a minute (default 120)"},
    {"--races-per-player", "N", "races one player may send in an hour (default 60)"},
    {"--help", nullptr, "print this help, then exit"},
    {"--version", nullptr, "print the version, then exit"},
};

const OptionRow *FindOption(const std::string &name)
{
    const auto row = std::find_if(optionRows.begin(), optionRows.end(),
                                  [&](const OptionRow &row) { return name == row.name; });
    return row == optionRows.end() ? nullptr : &*row;
}

std::string UsageText()
{
    size_t width = 0;
    for (const OptionRow &row : optionRows)
    {
        // The widest entry is "--requests-per-minute N", 21 + 1 + 1 = 23 characters, so "--help"
        // is padded with 23 - 6 + 4 = 21 spaces. Both loops must measure a name alike, or the
        // unsigned subtraction below could wrap.
        width = std::max(width,
                         std::string(row.name).size() + (row.value ? std::string(row.value).size() + 1 : 0));
    }
    std::string text = std::string("Usage: ") + programName + " [OPTION]...\n" +
                       "Keep a board of times of the game's circuits: every race sent to it is driven again\n"
                       "from its recorded inputs with the game's own rules before it is ranked.\n\n"
                       "Options:\n";
    for (const OptionRow &row : optionRows)
    {
        const std::string name = std::string(row.name) + (row.value ? std::string(" ") + row.value : "");
        text += "  " + name + std::string(width - name.size() + 4, ' ') + row.help + "\n";
    }
    return text;
}

BoardOptions UsageError(const std::string &error)
{
    // Starts from fresh options, so values read before the error are dropped.
    BoardOptions options;
    options.runBoard = false;
    options.exitStatus = boardUsageErrorStatus;
    options.standardError = std::string(programName) + ": " + error + "\n" + UsageText();
    return options;
}

bool ReadNumber(const std::string &text, int low, int high, int &number)
{
    const char *end = text.data() + text.size();
    // Comparing stop with end refuses trailing characters such as "80x". A number out of range is
    // still written to the caller's variable, so a false result means it must not be used.
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end && number >= low && number <= high;
}

// Splits ADDRESS:PORT at its last colon; an IPv6 address is written in brackets.
bool ReadListen(const std::string &text, std::string &host, int &port)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
    {
        return false;
    }
    host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    {
        host = host.substr(1, host.size() - 2);
    }
    return ReadNumber(text.substr(colon + 1), 0, 65535, port);
}
} // namespace

bool IsPostgresAddress(const std::string &database)
{
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

BoardOptions ReadBoardOptions(int argc, const char *const argv[])
{
    BoardOptions options;
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; i++)
    {
        const std::string argument = argv[i];
        // Splitting at the first '=' lets the value hold more of them, as a database address with
        // parameters may. Without one, substr takes the whole argument as the name.
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const OptionRow *row = FindOption(name);
        if (!row)
        {
            return UsageError(argument.rfind('-', 0) == 0 ? "unknown option '" + name + "'"
                                                          : "unexpected argument '" + argument + "'");
        }
        if (!row->value)
        {
            if (equals != std::string::npos)
            {
                return UsageError("option '" + name + "' takes no value");
            }
            help = help || name == "--help";
            version = version || name == "--version";
            continue;
        }
        std::string value;
        if (equals != std::string::npos)
        {
            value = argument.substr(equals + 1);
        }
        else if (i + 1 < argc)
        {
            // The next argument is taken as it stands, even when it begins with a dash, and the
            // loop skips it.
            value = argv[++i];
        }
        else
        {
            return UsageError("option '" + name + "' needs a value");
        }
        bool read = !value.empty();
        if (name == "--listen")
        {
            read = read && ReadListen(value, options.host, options.port);
        }
        else if (name == "--database")
        {
            options.database = value;
        }
        else if (name == "--web")
        {
            options.webFolder = value;
        }
        else if (name == "--cors")
        {
            options.corsOrigins.push_back(value);
        }
        else if (name == "--requests-per-minute")
        {
            read = read && ReadNumber(value, 1, 1000000000, options.requestsPerMinute);
        }
        else if (name == "--races-per-player")
        {
            read = read && ReadNumber(value, 1, 1000000, options.racesPerPlayer);
        }
        if (!read)
        {
            return UsageError("option '" + name + "' cannot take '" + value + "'");
        }
    }
    // Answered only after the whole loop, so a wrong argument anywhere still gives the usage
    // error. With both flags, the help wins.
    if (help || version)
    {
        BoardOptions answer;
        answer.runBoard = false;
        answer.standardOutput = help ? UsageText() : std::string(programName) + " " + ZORVANTS_VERSION + "\n";
        return answer;
    }
    return options;
}
