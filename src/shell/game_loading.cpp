/*
 * Loads the game in two parts, so that a failed loader becomes a logged message instead of ending
 * the program. LoadGame runs the title's loaders and sets raceLoadingLeft; FinishLoading uses up
 * that flag and runs the race's loaders once.
 */
#include "shell/game_loading.h"
#include "race/race_state.h"
#include "shell/game_loading_testing.h"

#include <exception>
#include <string>

#include "race/circuit.h"
#include "race/noise_ground.h"
#include "raylib.h"
#include "save/save_file.h"
#include "shell/race_map.h"
#include "shell/step_hook.h"
#include "sprites/game_audio.h"
#include "sprites/sprite_registry.h"
#include "state/game_state.h"
#include "state/message_log.h"

namespace
{
const char *const saveName = "sav";

// LoadGame got through the title's loaders and left the race's for FinishLoading.
bool raceLoadingLeft = false;
} // namespace

void SetUpSaveFile()
{
    const std::string name = saveName;
    // An empty name, or one starting with '|', leaves saving as it was.
    if (!name.empty() && name[0] != '|')
    {
        game.saveFileName = name;
        game.saveEnabled = true;
    }
}

bool LoadGame()
{
    try
    {
        if (!DirectoryExists("./assets"))
        {
            game.running = false;
            return false;
        }
        StepDone("loading");
        LoadSprites();
        StepDone("LoadSprites");
        // The records read are those of the circuit chosen so far, under its keys.
        UseCircuit(race.circuit);
        LoadBestScore();
        StepDone("LoadBestScore");
        LoadMenuMusic();
        StepDone("LoadMenuMusic");
        // Set last: when a loader above throws, this stays false and FinishLoading loads nothing,
        // though LoadGame still returns true.
        raceLoadingLeft = true;
    }
    catch (const std::exception &error)
    {
        PushMessage(error.what());
    }
    return true;
}

void FinishLoading()
{
    if (!raceLoadingLeft)
    {
        return;
    }
    // Cleared before the work, so a loader that throws is not tried again on every race frame.
    raceLoadingLeft = false;
    try
    {
        GenerateNoiseGrid(raceGround);
        StepDone("GenerateNoiseGrid");
        LoadRaceAudio();
        StepDone("LoadRaceAudio");
        LoadFirstRaceMap();
    }
    catch (const std::exception &error)
    {
        PushMessage(error.what());
    }
}

void ResetGameLoading()
{
    raceLoadingLeft = false;
}
