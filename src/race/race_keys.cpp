#include "race/race_keys.h"

#include "race/ghost_race.h"
#include "race/race_rules.h"
#include "state/controls.h"
#include "state/game_state.h"

void RestartRace()
{
    ResetRaceToStart();
    game.paused = false;
    // Straight into the start count, which holds the truck at the start before the clock runs;
    // also in place of the change back to the title screen, when the race has just ended.
    game.transitionTarget = ScreenState::Race;
    game.transitionTimeLeft = 0.0f;
    game.transitionActive = false;
}

void LeaveRace()
{
    // A pause left on would greet the next race.
    game.paused = false;
    game.transitionTarget = ScreenState::Title;
    game.transitionTimeLeft = 0.0f;
    game.transitionActive = true;
}

void HandleRaceKeys()
{
    if (game.screen != ScreenState::Race)
    {
        return;
    }
    if (IsActionPressed(Action::ToggleGhost))
    {
        ToggleGhostShown();
    }
    if (IsActionPressed(Action::Restart))
    {
        RestartRace();
    }
    else if (game.paused && IsActionPressed(Action::LeaveRace))
    {
        LeaveRace();
    }
}
