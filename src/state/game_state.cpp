/*
 * Defines the shared game record and converts its frame counts.
 */
#include "state/game_state.h"

GameState game;

void AdvanceFrameCounter()
{
    game.frameCounter = (game.frameCounter + 1) % GameState::frameCycle;
}

float RaceClockSeconds()
{
    return static_cast<float>(game.raceFrames) / static_cast<float>(GameState::framesPerSecond);
}

int32_t RaceClockWholeSeconds()
{
    // Integer division: 47 frames give 1, 48 give 2.
    return game.raceFrames / GameState::framesPerSecond;
}
