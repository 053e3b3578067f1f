#pragma once

#include <cstdint>
#include <string>

#include "raylib.h"

// The screen shown; only these two values are ever stored.
enum class ScreenState : int32_t
{
    Title = 0,
    Race = 3,
};

// The one record of state that the steps of a frame share. Every module reads and writes these
// fields directly; nobody keeps a private copy.
// Which of the player's devices the game last saw used for an action.
enum class InputDevice
{
    Keyboard,
    Gamepad,
};

struct GameState
{
    static constexpr int32_t virtualWidth = 256;
    static constexpr int32_t virtualHeight = 240;
    // The game's pace, in frames a second: raylib waits each desktop frame out to it and a page's
    // browser runs its frames as often. The truck moves a fixed step a frame, so the race clock
    // counts frames too, at this many a second, however long a slow machine takes over them.
    static constexpr int32_t framesPerSecond = 24;
    // frameCounter counts the frames from 0 up to one less than this, then from 0 again.
    static constexpr int32_t frameCycle = 25;
    bool running = true;
    ScreenState screen = ScreenState::Title;
    // The keyboard until a gamepad's control is seen on; the title names that device's controls.
    InputDevice lastInputDevice = InputDevice::Keyboard;
    bool transitionActive = false;
    float transitionTimeLeft = 0.0f;
    ScreenState transitionTarget = ScreenState::Title;
    int32_t frameCounter = 0;
    bool paused = false;
    bool debugView = false;
    Vector2 virtualMouse = {0.0f, 0.0f};
    // The map renderer keeps this member's address, so the record never moves.
    Camera2D camera = {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};
    Vector2 truckPos = {0.0f, 0.0f};
    float heading = 0.0f;
    float speed = 0.0f;
    float topSpeed = 5.0f;
    bool boostLatched = false;
    // For the thud of a wall: race frames since the truck last hit one (counted up to a second's),
    // and whether it has since come a truck's length clear of every wall.
    int32_t framesSinceWallHit = 0;
    bool clearOfWalls = true;
    int32_t lap = 1;
    // The count before a race, 3, 2, 1 and GO, startCountLength frames in all (race/start_count.h):
    // its frames run so far, from 0 as the race is set up; past startCountLength once GO has gone.
    static constexpr int32_t startCountLength = 32;
    int32_t startCountFrames = startCountLength + 1;
    // The race clock: the race frames run so far, the frames in which the truck drives.
    int32_t raceFrames = 0;
    // The best score on the circuit raced; the save file keeps it, and the best time, under the
    // circuit's keys.
    int32_t bestScore = 0;
    // The best race time on the circuit, in hundredths of a second as the race clock showed it at
    // the finish; 0 until a race on it has finished.
    int32_t bestTime = 0;
    bool saveEnabled = false;
    std::string saveFileName;
};

// Created before the window opens and kept for the whole run.
extern GameState game;

// The race clock in seconds, for what fades or blinks with it; times are read in hundredths
// (RaceClockHundredths).
float RaceClockSeconds();
// The race clock's whole seconds, which the score goes by.
int32_t RaceClockWholeSeconds();

// Counts one more frame on frameCounter, round its cycle; the frame loop does it once a frame,
// before the truck is driven.
void AdvanceFrameCounter();
