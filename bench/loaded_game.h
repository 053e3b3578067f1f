#pragma once

#include "raylib.h"
#include "state/input_source.h"

// The one window of the benchmark run, covering the monitor as the game's window does (a frame's
// last step stretches the virtual screen over all of it), with the game's files in the working
// directory.
void EnsureGameWindow();
// The game loaded once for the whole run in that window: sprites, ground, sounds and the map,
// as after the first frame.
void EnsureGameLoaded();

// Every field of the frames' shared record, and the message log, fresh, while what was loaded
// stays: one measurement never inherits the speed, clock, lap or screen another left behind.
void ResetBenchFrameState();

// A race just begun on the loaded game, with the truck placed and heading as at the start, from a
// fresh frame state.
void EnterBenchRace(Vector2 truckPos);

// Where the race is measured: the start, and the four far corners of the circuit (the road
// cells furthest up-left, up-right, down-right and down-left), as truck positions.
struct RacePlace
{
    const char *name;
    Vector2 truckPos;
};
inline constexpr RacePlace racePlaces[] = {
    {"start", {114.6f, 198.4f}},
    {"up-left corner", {216.0f, 216.0f}},
    {"up-right corner", {-1448.0f, -56.0f}},
    {"down-right corner", {-1448.0f, -328.0f}},
    {"down-left corner", {232.0f, -328.0f}},
};

// No key down, the window focused, 24 frames per second; the mouse is raylib's.
InputSource IdleInput();
