#pragma once

// How this run of the game was asked to play, from its command line. The defaults are the game
// as it runs without options.
struct GameOptions
{
    // In a resizable window instead of full screen on monitor 0.
    bool windowed = false;
};
