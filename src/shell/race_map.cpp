#include "shell/race_map.h"
#include "race/race_state.h"
#include "shell/race_map_testing.h"

#include <exception>
#include <string>

#include "race/circuit.h"
#include "shell/step_hook.h"
#include "state/game_state.h"
#include "state/message_log.h"
#include "tiled/map_model.h"
#include "tiled/tmx_reader.h"

namespace
{
// The map loaded for the race, the chosen circuit's once a race on it starts; empty for none.
std::string loadedMapPath;
bool mapsLoad = false;
} // namespace

void LoadFirstRaceMap()
{
    mapsLoad = true;
    LoadRaceMap();
}

void LoadRaceMap()
{
    if (!mapsLoad || loadedMapPath == race.circuit.mapPath)
    {
        return;
    }
    try
    {
        RayTiled::UnloadMap();
        loadedMapPath = race.circuit.mapPath;
        RayTiled::LoadMapFrom(&game.camera, loadedMapPath);
        StepDone("LoadMap");
    }
    catch (const std::exception &error)
    {
        PushMessage(error.what());
    }
}

void ResetRaceMap()
{
    loadedMapPath.clear();
    mapsLoad = false;
}
