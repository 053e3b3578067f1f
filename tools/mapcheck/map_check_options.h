#pragma once

#include <string>

// What the map check's command line asks for: a map to check and how, or an answer printed at
// once (the help, the version, or what was wrong with the arguments) and an exit status.
struct MapCheckOptions
{
    bool runCheck = true;
    std::string map;
    bool circuit = false;
    // The circuit's layout as text in place of the report.
    bool layout = false;
    bool strict = false;
    int exitStatus = 0;
    // Printed before the program ends instead of checking a map.
    std::string standardOutput;
    std::string standardError;
};

// The exit statuses, as the help lists them.
constexpr int mapLoadedStatus = 0;
constexpr int mapNotLoadedStatus = 1;
constexpr int usageErrorStatus = 2;
constexpr int strictFailureStatus = 3;

// Reads the arguments after the program's name: the options in any order around the one map.
// As in the game, an argument that starts with "-" is an option.
MapCheckOptions ReadMapCheckOptions(int argc, const char *const argv[]);
