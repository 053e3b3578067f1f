#include "shell/next_frames.h"

#include "race/circuit_layout.h"
#include "race/ghost_race.h"
#include "race/race_state.h"
#include "save/circuit_records.h"
#include "shell/board_session.h"
#include "shell/circuit_list.h"
#include "shell/circuit_scan.h"
#include "shell/game_loading.h"
#include "shell/name_entry.h"
#include "shell/race_map.h"
#include "shell/settled_choice.h"
#include "shell/title_picture.h"
#include "state/board_state.h"
#include "state/game_state.h"
#include "tiled/map_model.h"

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

namespace
{
// A race just finished goes to the board in use with its circuit's layout, as the race map's
// surfaces make it, and the name the title shows it by.
void SendRaceToBoard()
{
    if (!board.active || !race.ghost.finishedRace)
    {
        return;
    }
    const CircuitLayout layout = CircuitLayoutOf(race.circuit, RayTiled::tiledMap.surfaces);
    // The map loaded is the race's, unless it failed to load: then the layout is no circuit's the
    // race was on, and nothing is sent.
    if (CircuitLayoutId(layout) != race.ghost.finishedRace->circuitId)
    {
        return;
    }
    SendFinishedRace(*race.ghost.finishedRace, race.circuit.title, CircuitLayoutText(layout));
}
} // namespace

// A race just finished sent to the board in use, kept as its circuit's ghost, then the race's records, and
// the choice of circuit once the player has made it, in one write. A refused circuit chosen has no records,
// and the race's stand written since the last race finished.
void SaveCircuitRecords()
{
    SendRaceToBoard();
    KeepFinishedRace();
    if (ChosenCircuitRaces())
    {
        SaveRaceRecords(ChoiceToKeep());
    }
}
