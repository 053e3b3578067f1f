#include "state/game_state.h"

GameState game;

void AdvanceFrameCounter()
{
    game.frameCounter = (game.frameCounter + 1) % GameState::frameCycle;
}
