#include "shell/next_frames.h"

#include "race/ghost_race.h"
#include "save/circuit_records.h"
#include "shell/circuit_list.h"
#include "shell/circuit_scan.h"
#include "shell/game_loading.h"
#include "shell/name_entry.h"
#include "shell/race_map.h"
#include "shell/settled_choice.h"
#include "shell/title_picture.h"
#include "state/game_state.h"

// Only the title lists circuits and looks at their folders again, one map a frame, and not while
// a race is being started, whose map loads meanwhile.
void PrepareNextFrames(bool raceJustFinished)
{
    FinishLoading();
    if (raceJustFinished)
    {
        ShareRaceRecords();
        SaveCircuitRecords();
        OfferNameEntryAgain();
    }
    SaveSettledChoice();
    const bool raceStarting = game.transitionActive && game.transitionTarget == ScreenState::Race;
    if (raceStarting)
    {
        LoadRaceMap();
    }
    if (game.screen == ScreenState::Title)
    {
        if (!raceStarting)
        {
            ScanNextCircuit();
        }
        PrepareTitlePictures();
    }
}

// A race just finished kept as its circuit's ghost, then the race's records, and the choice of
// circuit once the player has made it, in one write. A refused circuit chosen has no records, and
// the race's stand written since the last race finished.
void SaveCircuitRecords()
{
    KeepFinishedRace();
    if (ChosenCircuitRaces())
    {
        SaveRaceRecords(ChoiceToKeep());
    }
}
