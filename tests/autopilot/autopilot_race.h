#pragma once

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "state/game_state.h"
#include "support/scripted_input.h"

// Races driven whole through the real frame steps, by an autopilot at the keys.

constexpr float frameTime = 1.0f / GameState::framesPerSecond;
// Far more frames than three laps of any shipped circuit take the autopilot.
constexpr int frameLimit = 6000;

// Drives like a player would, steering with A and D, slowing down for sharp turns and boosting on
// long straights. On a map with a racing line (a polygon in the object group "racing line", which
// the game does not read), along it, keeping to the road it runs on; otherwise towards the first
// checkpoint not yet hit, in the order of their numbers, then to the finish, a checkpoint on the
// finish left for the way back to the finish.
std::set<int> AutopilotKeys();

class AutopilotRaceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();

    // The game as after its first frame: everything loaded, the shipped circuit's map included.
    void SetUp() override;

    // The circuit's map in place of the one loaded before, as start-up loads the chosen
    // circuit's map.
    static void LoadCircuitMap();

    // One frame of the game; returns the log lines it posted.
    std::vector<std::string> Frame();

    // From the title screen, a click on Play and the timed change to the race screen.
    void ClickPlay();

    // Every frame until the screen is not the one it was, at most the given time; the time
    // counted, from the frame before the first one run.
    float RunWhileOn(ScreenState screen, float limit);

    // The start count on the race screen, the autopilot at the keys all through it: the truck
    // stands at the start, the clock at 0 and the rules post nothing until GO; the frames it took.
    int RunStartCount();

    // The start count, then the race driven through the keys alone until the end of the race
    // starts the change back; the race frames, from GO, counted in raceFrames, and the frames that
    // end with the truck's middle on any surface but road.
    std::vector<std::string> DriveRace(int &raceFrames);

    ScriptedInput script;
    int offRoadFrames = 0;
};
