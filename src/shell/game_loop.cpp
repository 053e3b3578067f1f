#include "shell/game_loop.h"
#include "shell/game_loop_testing.h"

#include <cstdint>

#include "race/checkpoint_marks.h"
#include "race/driving.h"
#include "race/race_hud.h"
#include "race/race_keys.h"
#include "race/race_recorder.h"
#include "race/race_rules.h"
#include "race/start_count.h"
#include "raylib.h"
#include "shell/board_session.h"
#include "shell/circuit_option.h"
#include "shell/close_signals.h"
#include "shell/display_choices.h"
#include "shell/frame_drawing.h"
#include "shell/game_loading.h"
#include "shell/game_window.h"
#include "shell/next_frames.h"
#include "shell/race_map.h"
#include "shell/screen_flow.h"
#include "shell/step_hook.h"
#include "shell/title_picture.h"
#include "sprites/game_audio.h"
#include "sprites/sprite_registry.h"
#include "state/controls.h"
#include "state/game_state.h"
#include "state/input_source.h"
#include "state/message_log.h"
#include "tiled/map_model.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

#include "shell/page_window.h"
#endif

namespace
{
const int noDisplayStatus = 1;

bool KeepRunning()
{
#if defined(__EMSCRIPTEN__)
    // A page is closed by the browser without asking the game, and raylib's question would only
    // hold the page up.
    return game.running && !CloseRequested();
#else
    return !WindowShouldClose() && game.running && !CloseRequested();
#endif
}

// Only the current screen's music is serviced; the other one is left where it stood.
void ServiceMusic()
{
    ServiceGameMusic((game.screen == ScreenState::Title) ? gameAudio.menuMusic : gameAudio.raceMusic);
}

// One turn of the frame loop; false, with nothing done, once the game is to end.
bool RunLoopTurn()
{
    if (!KeepRunning())
    {
        return false;
    }
    HandleDisplayKeys();
    RunFrame();
    return true;
}

#if defined(__EMSCRIPTEN__)
void RunPageFrame()
{
    FitWindowToPage();
    if (!RunLoopTurn())
    {
        emscripten_cancel_main_loop();
        ShutDown();
        ShowGameStopped();
    }
}
#endif
} // namespace

int RunGame(const GameOptions &options)
{
    // A circuit the game cannot race is refused before any window opens.
    const int refused = ApplyCircuitOption(options);
    if (refused != 0)
    {
        return refused;
    }
    if (!OpenWindowOnDisplay(options))
    {
        return noDisplayStatus;
    }
    HandleCloseSignals();
    InitAudioDevice();
    SetAudioStreamBufferSizeDefault(4096);
    OpenVirtualScreen();
    if (!Windowed(options) && !IsWindowFullscreen())
    {
        ToggleFullscreen();
    }
    SetTargetFPS(GameState::framesPerSecond);
    SetExitKey(KEY_NULL);
    SetUpSaveFile();
    ApplyDisplayOptions(options);

    if (!LoadGame())
    {
        return -1;
    }
    StartBoardSession(options.boardAddress, options.playerName);
    game.camera = {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};

#if defined(__EMSCRIPTEN__)
    // The browser runs each frame at the game's pace and has the page to itself between them;
    // raylib's own pacing would hold it in a busy wait instead.
    SetTargetFPS(0);
    emscripten_set_main_loop(RunPageFrame, GameState::framesPerSecond, 1);
#else
    while (RunLoopTurn())
    {
    }
    ShutDown();
#endif
    return 0;
}

void RunFrame()
{
    // The race cannot begin before the first frame has been shown, but a frame loop driven
    // straight into the race still finds the race's things loaded.
    if (game.screen != ScreenState::Title)
    {
        FinishLoading();
        LoadRaceMap();
    }

    // Update: the keys and the truck only while the window has the focus.
    const bool focused = Input().isWindowFocused();
    if (focused)
    {
        HandleRaceKeys();
    }
    // The race screen runs the start count, then the race: the frames in which the clock runs and
    // the truck drives are the race's frames, which a ghost replays.
    const bool raceScreenRuns = !game.paused && !game.transitionActive && game.screen != ScreenState::Title;
    AdvanceFrameCounter();
    if (raceScreenRuns)
    {
        CountStartFrame();
    }
    const bool raceFrame = raceScreenRuns && !StartCountHolds();
    if (raceFrame)
    {
        game.raceFrames++;
    }
    DrivingInputs read;
    if (focused)
    {
        read = UpdateTruck();
    }
    if (raceFrame)
    {
        RecordRaceFrame(read, focused);
    }
    else
    {
        NoteHeldFrame(read.boost, focused);
    }

    // Draw into the virtual screen. The title's buttons act as the title is drawn, and the
    // race's rules go by the world as this frame has drawn it.
    BeginTextureMode(virtualScreen);
    ClearVirtualScreen();
    BeginMode2D(game.camera);
    const bool frameDrawn = DrawWorld();
    if (frameDrawn)
    {
        ServiceMusic();
    }
    // The change back to the title begins on the frame the race is finished.
    const bool changing = game.transitionActive;
    UpdateRace();
    const bool raceFinished =
        !changing && game.transitionActive && game.transitionTarget == ScreenState::Title;
    if (game.screen != ScreenState::Title)
    {
        DrawRaceHud();
        DrawStartCount();
        if (game.paused)
        {
            DrawPauseSign();
        }
    }
    DrawDebugPointer();
    if (!frameDrawn)
    {
        PushMessage("Rendering error");
    }
    EndMode2D();
    AdvanceTransition();
    DrawEndOfRacePicture();
    EndTextureMode();

    // Draw the virtual screen over the display area.
    BeginDrawing();
    DrawMonitorFrame();
    EndDrawing();
    StepDone("frame");

    // Work for the frames to come, done once this frame is on screen; then the board's answers,
    // and the race just finished sent.
    PrepareNextFrames(raceFinished);
    PumpBoardSession();
}

void ShutDown()
{
    SaveCircuitRecords();
    StopBoardSession();
    RayTiled::UnloadMap();
    UnloadTitlePictures();
    UnloadCheckpointMarks();
    UnloadSprites();
    UnloadAudio();
    CloseVirtualScreen();
    CloseAudioDevice();
    CloseWindow();
}
