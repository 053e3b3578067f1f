#pragma once

#include <string>

// How this run of the game was asked to play, from its command line. The defaults are the game
// as it runs without options.
struct GameOptions
{
    // In a resizable window instead of full screen on monitor 0.
    bool windowed = false;
    // The Tiled map whose circuit is raced instead of the shipped one; empty for the shipped one.
    std::string circuitPath;
};
