/*
 * Reads the command line, then either prints its texts and exits with its status, or hands its
 * options to RunGame.
 */
#include <cstdio>

#include "shell/command_line.h"
#include "shell/game_loop.h"

int main(int argc, char *argv[])
{
    const CommandLine commandLine = ReadCommandLine(argc, argv);
    if (!commandLine.runGame)
    {
        std::fputs(commandLine.standardOutput.c_str(), stdout);
        std::fputs(commandLine.standardError.c_str(), stderr);
        return commandLine.exitStatus;
    }
    return RunGame(commandLine.options);
}
