#include "race/race_hud.h"
#include "race/race_hud_testing.h"

#include "race/clock_format.h"
#include "race/number_text.h"
#include "race/race_splits.h"
#include "raylib.h"
#include "state/game_state.h"

const char *const pauseKeysText = "R: restart    Q: title screen";

std::string FormatRaceClock(float raceClock)
{
    return FormatRaceTime(RaceClockHundredths(raceClock));
}

int CentredTextX(int textWidth)
{
    return game.virtualWidth / 2 - textWidth / 2;
}

void DrawRaceHud()
{
    DrawText((IntToText(game.lap) + "/3").c_str(), 100, 20, 24, WHITE);
    const std::string clock = FormatRaceClock(game.raceClock);
    DrawText(clock.c_str(), CentredTextX(MeasureText(clock.c_str(), 8)), game.virtualHeight / 4, 8, WHITE);
    DrawRaceNotices();
}

void DrawPauseSign()
{
    DrawText("PAUSED", 0, 0, 32, WHITE);
    DrawText(pauseKeysText, 0, 36, 16, WHITE);
}
