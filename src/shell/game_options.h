#pragma once

#include <optional>
#include <string>

// How this run of the game was asked to play, from its command line. The defaults are the game
// as it runs without options.
struct GameOptions
{
    // In a resizable window instead of full screen on monitor 0.
    bool windowed = false;
    // The picture pixel-perfect (true) or stretched over the whole display (false), as the command
    // line chose it for this run and the runs after it; none: as the save remembers it.
    std::optional<bool> pixelPerfect;
    // The Tiled map whose circuit is raced instead of the shipped one; empty for the shipped one.
    std::string circuitPath;
    // The board of times of this run, instead of the one the title remembers; empty for that one.
    std::string boardAddress;
    // The player's name to sign up with on the board, in capitals; empty to be asked on the title.
    std::string playerName;
};
