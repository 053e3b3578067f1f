/*
 * Opens one window and loads the game once for the benchmarks to share, then resets the frame
 * state between measurements. Loading opens the window first, and repeated calls to either step
 * return without redoing it. Entering a race loads nothing itself.
 */
#include "loaded_game.h"

#include <cstdlib>
#include <filesystem>

#include "race/race_rules.h"
#include "shell/frame_drawing.h"
#include "shell/game_loading.h"
#include "state/game_state.h"
#include "state/message_log.h"

void EnsureGameWindow()
{
    if (IsWindowReady())
    {
        return;
    }
    // Relative paths such as "./assets/circuits/sandtrap.tmx" resolve from here.
    std::filesystem::current_path(ZORVANTS_SOURCE_DIR);
    SetTraceLogLevel(LOG_WARNING);
    // raylib's SDL platform only knows the monitor once a window is open.
    InitWindow(GameState::virtualWidth, GameState::virtualHeight, "zorvants bench");
    SetWindowSize(GetMonitorWidth(0), GetMonitorHeight(0));
    SetWindowPosition(0, 0);
    std::atexit([] { CloseWindow(); });
}

void EnsureGameLoaded()
{
    EnsureGameWindow();
    // The virtual screen's id doubles as the loaded flag: zero means it is not open yet.
    if (virtualScreen.id == 0)
    {
        InitAudioDevice();
        OpenVirtualScreen();
        LoadGame();
        FinishLoading();
    }
}

void ResetBenchFrameState()
{
    game = GameState{};
    messageLog = MessageLog{};
}

void EnterBenchRace(Vector2 truckPos)
{
    ResetBenchFrameState();
    game.screen = ScreenState::Race;
    game.heading = 180.0f;
    StartRace();
    // Set last, so this place stands whatever StartRace does to the position.
    game.truckPos = truckPos;
}

InputSource IdleInput()
{
    InputSource idle;
    idle.isKeyDown = [](int) { return false; };
    idle.isKeyPressed = [](int) { return false; };
    idle.isMouseButtonPressed = [](int) { return false; };
    idle.isWindowFocused = [] { return true; };
    idle.getFrameTime = [] { return 1.0f / GameState::framesPerSecond; };
    return idle;
}
