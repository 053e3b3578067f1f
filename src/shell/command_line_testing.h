#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "shell/game_options.h"

// Test seam: the reading of arguments against a table of options, which the game's own table
// (GameOptionRows) and tests' tables share.

// What the arguments asked for; `error` describes the first wrong argument, empty when every
// argument was right.
struct ParsedArguments
{
    GameOptions options;
    bool help = false;
    bool version = false;
    std::string error;
};

// One option: its name with the leading dashes, how the usage names its value (nullptr for an
// option without a value), its line of help, and what it does. `apply` gets the value (empty for
// an option without one) and returns false when the value is not acceptable.
struct OptionRow
{
    const char *name;
    const char *valueName;
    const char *help;
    std::function<bool(ParsedArguments &parsed, const std::string &value)> apply;
};

// The game's options.
std::span<const OptionRow> GameOptionRows();

// Reads each argument as `--name`, or for an option with a value as `--name=VALUE` or
// `--name VALUE`. Stops at the first wrong argument.
ParsedArguments ParseArguments(std::span<const OptionRow> rows, const std::vector<std::string> &arguments);

// The usage line and one line per option.
std::string UsageText(std::span<const OptionRow> rows);
