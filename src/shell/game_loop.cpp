#include "shell/game_loop.h"
#include "shell/game_loop_testing.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <string>

#include "race/circuit.h"
#include "race/debug_overlay.h"
#include "race/driving.h"
#include "race/ghost_race.h"
#include "race/noise_ground.h"
#include "race/race_hud.h"
#include "race/race_keys.h"
#include "race/race_recorder.h"
#include "race/race_rules.h"
#include "race/truck_picture.h"
#include "save/circuit_records.h"
#include "shell/circuit_list.h"
#include "shell/circuit_option.h"
#include "shell/circuit_scan.h"
#include "shell/display_check.h"
#include "shell/screen_flow.h"
#include "shell/settled_choice.h"
#include "shell/title_picture.h"
#include "shell/window_mode.h"
#include "sprites/game_audio.h"
#include "sprites/sprite_registry.h"
#include "state/controls.h"
#include "state/game_state.h"
#include "state/input_source.h"
#include "state/message_log.h"
#include "state/screen_scale.h"
#include "tiled/map_model.h"
#include "tiled/map_renderer.h"
#include "tiled/tmx_reader.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

#include "shell/page_window.h"
#endif

RenderTexture2D virtualScreen = {};

namespace
{
const char *const windowTitle = "TOP DOWN Zorvants";
const char *const saveName = "sav";
const Color raceBackground = {0, 117, 44, 255};
const Color debugDotColor = {230, 41, 55, 255};
const int noDisplayStatus = 1;

// A logout or Ctrl-C asks the game to close like the window's close control does, so the
// normal shutdown runs and the best score is saved.
volatile std::sig_atomic_t closeRequested = 0;

StepHook stepHook = nullptr;

// What only the race needs is loaded once the first frame is on screen, so the title shows
// without waiting for it.
bool raceLoadingLeft = false;
// The map loaded for the race, the chosen circuit's once a race on it starts; empty for none.
// Maps load only once the loaders have come as far as the map: after an exception skipped the
// loaders, every race goes without one.
std::string loadedMapPath;
bool mapsLoad = false;
// A race has just finished: its records are written once its frame is on screen, so a crash
// later loses nothing.
bool raceRecordsLeft = false;

void StepDone(const char *step)
{
    if (stepHook != nullptr)
    {
        stepHook(step);
    }
}

void RequestClose(int)
{
    closeRequested = 1;
}

void HandleCloseSignals()
{
    struct sigaction action = {};
    action.sa_handler = RequestClose;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// A page's canvas is a window the page holds; a page cannot go full screen before the player
// has pressed a key or clicked.
bool Windowed([[maybe_unused]] const GameOptions &options)
{
#if defined(__EMSCRIPTEN__)
    return true;
#else
    return options.windowed;
#endif
}

// The window covers monitor 0, unless a window was asked for. Some backends only know the
// monitor once a window is open; then the window opens small and is sized and placed afterwards.
void OpenGameWindow(const GameOptions &options)
{
    if (Windowed(options))
    {
        OpenWindowed(windowTitle);
        return;
    }
    const int height = GetMonitorHeight(0);
    const int width = GetMonitorWidth(0);
    if (width > 0 && height > 0)
    {
        InitWindow(width, height, windowTitle);
        return;
    }
    InitWindow(game.virtualWidth, game.virtualHeight, windowTitle);
    if (!IsWindowReady())
    {
        return;
    }
    SetWindowSize(GetMonitorWidth(0), GetMonitorHeight(0));
    SetWindowPosition(0, 0);
}

// raylib ends the whole process on a fatal message, and a window it cannot open is one. While
// the window opens, its messages are printed as raylib prints them, but a fatal one returns, so
// the game can still say what went wrong and what to install.
[[maybe_unused]] void PrintRaylibMessage(int level, const char *text, va_list args)
{
    const char *const prefixes[] = {"", "TRACE: ", "DEBUG: ", "INFO: ", "WARNING: ", "ERROR: ", "FATAL: "};
    if (level >= LOG_TRACE && level <= LOG_FATAL)
    {
        std::fputs(prefixes[level], stdout);
    }
    std::vfprintf(stdout, text, args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A game that runs where nobody can see it looks hung to whoever started it, over ssh for
// example, so it says why and stops before anything is read or written.
bool OpenWindowOnDisplay(const GameOptions &options)
{
#if defined(__EMSCRIPTEN__)
    // A page always has its canvas to draw on.
    OpenGameWindow(options);
    return IsWindowReady();
#else
    const std::string reason = NoDisplayReason();
    if (reason.empty())
    {
        // Without an OpenGL driver raylib would end the game inside InitWindow with a line of
        // its own that names no cure; the driver is a package the player can install.
        const std::string noDriver = NoOpenGlReason();
        if (!noDriver.empty())
        {
            std::fprintf(stderr, "zorvants: %s\n", noDriver.c_str());
            return false;
        }
        SetTraceLogCallback(PrintRaylibMessage);
        OpenGameWindow(options);
        SetTraceLogCallback(nullptr);
        if (IsWindowReady())
        {
            return true;
        }
        // The display answered and the OpenGL library loaded, so it is the driver that could not
        // make the window or the context the game draws with (too old an OpenGL, for one).
        std::fprintf(stderr, "zorvants: %s\n", NoOpenGlWindowReason().c_str());
        return false;
    }
    std::fprintf(stderr, "zorvants: no display to show the game on: %s\n", reason.c_str());
    return false;
#endif
}

void SetUpSaveFile()
{
    const std::string name = saveName;
    if (!name.empty() && name[0] != '|')
    {
        game.saveFileName = name;
        game.saveEnabled = true;
    }
}

bool KeepRunning()
{
#if defined(__EMSCRIPTEN__)
    // A page is closed by the browser without asking the game, and raylib's question would only
    // hold the page up.
    return game.running && !closeRequested;
#else
    return !WindowShouldClose() && game.running && !closeRequested;
#endif
}

void DrawTruck()
{
    Texture2D *truck = FindSpriteTexture(truckSprite);
    DrawTexturePro(*truck, truckSource,
                   {game.virtualWidth / 2.0f, game.virtualHeight / 2.0f, truckSize, truckSize}, {0.0f, 0.0f},
                   game.heading, WHITE);
}

// Only the current screen's music is serviced; the other one is left where it stood.
void ServiceMusic()
{
    ServiceGameMusic((game.screen == ScreenState::Title) ? gameAudio.menuMusic : gameAudio.raceMusic);
}

// Draws the world; false when a link of the chain failed or the truck has no sprite.
bool DrawWorld()
{
    if (!DrawScreen(game.screen) || !RayTiled::DrawMap())
    {
        return false;
    }
    if (game.screen != ScreenState::Title)
    {
        if (FindSpriteTexture(truckSprite) == nullptr)
        {
            return false;
        }
        DrawGhostTruck();
        DrawTruck();
    }
    ServiceMusic();
    return true;
}

void DrawEndOfRacePicture()
{
    Texture2D *winner = FindSpriteTexture(winnerSprite);
    if (winner == nullptr || winner->id == 0)
    {
        return;
    }
    const float width = static_cast<float>(winner->width);
    const float height = static_cast<float>(winner->height);
    DrawTexturePro(*winner, {0.0f, 0.0f, width, height}, {20.0f, 20.0f, width, height}, {0.0f, 0.0f}, 0.0f,
                   WHITE);
}

void AdvanceTransition()
{
    if (!game.transitionActive)
    {
        return;
    }
    game.transitionTimeLeft -= Input().getFrameTime();
    if (game.transitionTimeLeft <= 0.0f)
    {
        game.transitionActive = false;
        game.transitionTimeLeft = 0.0f;
        game.screen = game.transitionTarget;
    }
    else if (game.transitionTarget == ScreenState::Title)
    {
        DrawEndOfRacePicture();
    }
}

// Loads the chosen circuit's map in place of the one loaded, if it is another.
void LoadRaceMap()
{
    if (!mapsLoad || loadedMapPath == raceCircuit.mapPath)
    {
        return;
    }
    try
    {
        RayTiled::UnloadMap();
        loadedMapPath = raceCircuit.mapPath;
        RayTiled::LoadMapFrom(&game.camera, loadedMapPath);
        StepDone("LoadMap");
    }
    catch (const std::exception &error)
    {
        PushMessage(error.what());
    }
}

// A race just finished kept as its circuit's ghost, then the race's records, and the choice of
// circuit once the player has made it, in one write.
void SaveCircuitRecords()
{
    KeepFinishedRace();
    SaveRaceRecords(ChoiceToKeep());
}

// After each frame is on screen: what the frames to come need, and the writes that should not
// wait for the shutdown. Only the title lists circuits, one map a frame, and not while a race is
// being started, whose map loads meanwhile.
void PrepareNextFrames()
{
    FinishLoading();
    if (raceRecordsLeft)
    {
        raceRecordsLeft = false;
        ShareRaceRecords();
        SaveCircuitRecords();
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

void StretchVirtualScreen()
{
    const float width = static_cast<float>(DisplayWidth());
    const float height = static_cast<float>(DisplayHeight());
    // The render texture's rows run bottom-up; the negative height turns them the right way up.
    DrawTexturePro(
        virtualScreen.texture,
        {0.0f, 0.0f, static_cast<float>(game.virtualWidth), -static_cast<float>(game.virtualHeight)},
        {0.0f, 0.0f, width, height}, {0.0f, 0.0f}, 0.0f, WHITE);
}
} // namespace

namespace
{
// One turn of the frame loop; false, with nothing done, once the game is to end.
bool RunLoopTurn()
{
    if (!KeepRunning())
    {
        return false;
    }
    if (IsActionPressed(Action::SwitchFullScreen))
    {
        SwitchFullScreen();
    }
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

SeamGuard SetStepHook(StepHook hook)
{
    stepHook = hook;
    return SeamGuard([] { stepHook = nullptr; });
}

void ResetFrameLoop()
{
    if (virtualScreen.id != 0)
    {
        UnloadRenderTexture(virtualScreen);
    }
    virtualScreen = {};
    raceLoadingLeft = false;
    loadedMapPath.clear();
    mapsLoad = false;
    raceRecordsLeft = false;
    closeRequested = 0;
}

void OpenVirtualScreen()
{
    virtualScreen = LoadRenderTexture(game.virtualWidth, game.virtualHeight);
    SetTextureFilter(virtualScreen.texture, TEXTURE_FILTER_POINT);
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
        UseCircuit(raceCircuit);
        LoadBestScore();
        StepDone("LoadBestScore");
        LoadMenuMusic();
        StepDone("LoadMenuMusic");
        raceLoadingLeft = true;
    }
    catch (const std::exception &error)
    {
        PushMessage(error.what());
    }
    return true;
}

void DrawMonitorFrame()
{
    ClearBackground(BLACK);
    StretchVirtualScreen();
    DrawDebugOverlay();
    DrawMessageLog();
    if (game.paused && game.screen != ScreenState::Title)
    {
        DrawPauseSign();
    }
}

void FinishLoading()
{
    if (!raceLoadingLeft)
    {
        return;
    }
    raceLoadingLeft = false;
    try
    {
        GenerateNoiseGrid(raceGround);
        StepDone("GenerateNoiseGrid");
        LoadRaceAudio();
        StepDone("LoadRaceAudio");
        mapsLoad = true;
        LoadRaceMap();
    }
    catch (const std::exception &error)
    {
        PushMessage(error.what());
    }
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
    BeginTextureMode(virtualScreen);
    if (Input().isWindowFocused())
    {
        HandleRaceKeys();
    }

    // The frames in which the clock runs are the race's frames, which a ghost replays.
    const bool raceFrame = !game.paused && !game.transitionActive && game.screen != ScreenState::Title;
    if (raceFrame)
    {
        game.raceClock += Input().getFrameTime();
        game.raceSeconds = static_cast<int32_t>(game.raceClock);
    }
    game.frameCounter = (game.frameCounter + 1) % 25;

    ClearBackground(game.screen != ScreenState::Title ? raceBackground : BLACK);
    BeginMode2D(game.camera);

    if (Input().isWindowFocused())
    {
        UpdateTruck();
    }
    if (raceFrame)
    {
        RecordRaceFrame();
    }
    const bool frameDrawn = DrawWorld();

    // The change back to the title begins on the frame the race is finished.
    const bool changing = game.transitionActive;
    UpdateRace();
    if (!changing && game.transitionActive && game.transitionTarget == ScreenState::Title)
    {
        raceRecordsLeft = true;
    }
    if (game.screen != ScreenState::Title)
    {
        DrawRaceHud();
    }
    if (game.debugView)
    {
        DrawCircle(static_cast<int>(game.virtualMouse.x), static_cast<int>(game.virtualMouse.y), 4.0f,
                   debugDotColor);
    }
    if (!frameDrawn)
    {
        PushMessage("Rendering error");
    }
    EndMode2D();

    AdvanceTransition();
    EndTextureMode();

    BeginDrawing();
    DrawMonitorFrame();
    EndDrawing();
    StepDone("frame");

    // Work for the frames to come, done once this frame is on screen.
    PrepareNextFrames();
}

void ShutDown()
{
    SaveCircuitRecords();
    RayTiled::UnloadMap();
    UnloadTitlePictures();
    UnloadSprites();
    UnloadAudio();
    UnloadRenderTexture(virtualScreen);
    CloseAudioDevice();
    CloseWindow();
}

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
    SetTargetFPS(24);
    SetExitKey(KEY_NULL);
    SetUpSaveFile();

    if (!LoadGame())
    {
        return -1;
    }
    game.camera = {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};

#if defined(__EMSCRIPTEN__)
    // The browser runs each frame, 24 times a second, and has the page to itself between them;
    // raylib's own pacing would hold it in a busy wait instead.
    SetTargetFPS(0);
    emscripten_set_main_loop(RunPageFrame, 24, 1);
#else
    while (RunLoopTurn())
    {
    }
    ShutDown();
#endif
    return 0;
}
