/*
 * Puts the game's global state and its replaceable functions back to their starting values, so
 * that one test cannot influence the next. ResetGameStores handles the state and RestoreSeams the
 * functions; they are separate so that a test can empty the state while its own replacements stay
 * in place. TakeMessages lets a test read the message log in portions.
 */
#include "support/game_stores.h"

#include "race/checkpoint_marks.h"
#include "race/circuit.h"
#include "race/dust_specks.h"
#include "race/ghost_race.h"
#include "race/noise_ground.h"
#include "race/noise_ground_testing.h"
#include "race/race_recorder.h"
#include "race/race_rules.h"
#include "race/race_splits.h"
#include "race/race_state.h"
#include "raylib.h"
#include "save/circuit_records.h"
#include "save/durable_file_testing.h"
#include "shell/board_address_entry.h"
#include "shell/board_session.h"
#include "shell/board_session_state_testing.h"
#include "shell/circuit_list.h"
#include "shell/circuit_scan.h"
#include "shell/close_signals_testing.h"
#include "shell/frame_drawing.h"
#include "shell/game_loading_testing.h"
#include "shell/name_entry.h"
#include "shell/race_map_testing.h"
#include "shell/step_hook_testing.h"
#include "shell/title_picture.h"
#include "sprites/game_audio.h"
#include "sprites/game_audio_testing.h"
#include "sprites/sprite_registry.h"
#include "sprites/sprite_registry_testing.h"
#include "state/board_state.h"
#include "state/game_state.h"
#include "state/input_source_testing.h"
#include "state/message_log.h"
#include "state/screen_scale.h"
#include "tiled/map_model.h"
#include "tiled/map_model_testing.h"
#include "tiled/map_renderer_testing.h"
#include "tiled/tmx_reader_testing.h"

namespace
{
// A seam given its default, with the guard let go at once: the default stays.
void KeepDefault(SeamGuard)
{
}
} // namespace

// Each store is reset by name, so a new global store of the game needs its own line here or its
// contents carry over into the next test.
void ResetGameStores()
{
    // Without a window no texture ever reached the GPU: the map is only forgotten then.
    if (IsWindowReady())
    {
        RayTiled::UnloadMap();
    }
    else
    {
        RayTiled::ClearMap();
    }
    RayTiled::mapCamera = nullptr;
    // The frame loop as before start-up: the virtual screen released, nothing left to load for
    // the race and no map taken for loaded, no close asked for.
    CloseVirtualScreen();
    ResetGameLoading();
    ResetRaceMap();
    ResetCloseRequest();
    UnloadTitlePictures();
    UnloadCheckpointMarks();
    UnloadSprites();
    UnloadAudio();
    ForgetGroundTileCheck();
    // Only the first part is emptied; the seed goes back to its starting constant, so the ground
    // does not depend on a seed that an earlier test chose.
    raceGround = {{}, raceGroundSeed};
    checkpoints.clear();
    ClearDustSpecks();
    // Assigning a fresh object also covers fields added to the type later, which a field by field
    // reset would miss.
    race = RaceState{};
    raceKeys = CircuitKeys{};
    circuitList = FreshCircuitList();
    ResetCircuitScan();
    // The session is stopped before the state it shares is emptied, so that it is not left running
    // over a fresh board.
    StopBoardSession();
    board = BoardState{};
    messageLog = MessageLog{};
    SetDisplayArea(DisplayArea::Monitor);
    SetPixelPerfect(false);
    ResetNameEntry();
    ResetBoardAddressEntry();
    game = GameState{};
}

// Most defaults are null or empty, but culling and the retry delays are real values written out
// here, so a change to those defaults in the game has to be repeated in this list.
void RestoreSeams()
{
    KeepDefault(SetInputSource({}));
    KeepDefault(SetSpriteLoader(nullptr));
    KeepDefault(SetSoundPlayer({}));
    KeepDefault(SetMusicPlayer({}));
    KeepDefault(RayTiled::SetFileTextReader(nullptr));
    KeepDefault(RayTiled::SetTextureLoader(nullptr));
    KeepDefault(RayTiled::SetMapMessageFunction(nullptr));
    KeepDefault(RayTiled::SetTextureUnloader(nullptr));
    KeepDefault(RayTiled::SetTileDrawFunction(nullptr));
    KeepDefault(SetNoiseGroundCulling(true));
    KeepDefault(SetGroundCoverTest(nullptr));
    KeepDefault(SetStepHook(nullptr));
    KeepDefault(SetLockWaitFunction(nullptr));
    KeepDefault(SetBoardRetryDelays(std::chrono::seconds(5), std::chrono::seconds(60)));
}

std::vector<std::string> TakeMessages()
{
    // The lines are copied before the log is cleared. Only the lines are removed; anything else
    // the log holds stays.
    std::vector<std::string> lines(messageLog.lines.begin(), messageLog.lines.end());
    messageLog.lines.clear();
    return lines;
}
