#pragma once

#include <string>

#include "shell/game_options.h"

// What the command line asks for: either a game to run with its options, or an answer printed
// at once (the help, the version, or what was wrong with the arguments) and an exit status.
struct CommandLine
{
    bool runGame = true;
    GameOptions options;
    int exitStatus = 0;
    // Printed before the program ends instead of running the game.
    std::string standardOutput;
    std::string standardError;
};

// Reads the arguments after the program's name. Nothing is printed or opened here, so the
// arguments can be read before anything else happens.
CommandLine ReadCommandLine(int argc, const char *const argv[]);
