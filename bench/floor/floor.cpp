// The floor the game's costs are held against: a bare raylib program that opens the window and
// the audio device as the game does and, at the game's frame rate, stretches a 256 x 240 render
// texture over the whole monitor. Whatever the game spends beyond this is its own.
// It prints "first-frame <ns>" (CLOCK_REALTIME) once its first frame is on screen, and ends on
// SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <ctime>

#include "raylib.h"
#include "state/game_state.h"

namespace
{
constexpr int virtualWidth = 256;
constexpr int virtualHeight = 240;

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

void PrintFirstFrame()
{
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("first-frame %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}
} // namespace

int main()
{
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    SetTraceLogLevel(LOG_WARNING);
    // Opened as the game opens its window: at the monitor's size when raylib knows it before
    // a window exists, otherwise small and then sized and placed over the monitor.
    const int height = GetMonitorHeight(0);
    const int width = GetMonitorWidth(0);
    if (width > 0 && height > 0)
    {
        InitWindow(width, height, "TOP DOWN Zorvants floor");
    }
    else
    {
        InitWindow(virtualWidth, virtualHeight, "TOP DOWN Zorvants floor");
        SetWindowSize(GetMonitorWidth(0), GetMonitorHeight(0));
        SetWindowPosition(0, 0);
    }
    InitAudioDevice();
    SetAudioStreamBufferSizeDefault(4096);
    RenderTexture2D screen = LoadRenderTexture(virtualWidth, virtualHeight);
    SetTextureFilter(screen.texture, TEXTURE_FILTER_POINT);
    if (!IsWindowFullscreen())
    {
        ToggleFullscreen();
    }
    SetTargetFPS(GameState::framesPerSecond);
    SetExitKey(KEY_NULL);

    bool first = true;
    while (!WindowShouldClose() && !stopRequested)
    {
        BeginTextureMode(screen);
        ClearBackground(BLACK);
        EndTextureMode();
        BeginDrawing();
        ClearBackground(BLACK);
        DrawTexturePro(
            screen.texture,
            {0.0f, 0.0f, static_cast<float>(virtualWidth), -static_cast<float>(virtualHeight)},
            {0.0f, 0.0f, static_cast<float>(GetMonitorWidth(0)), static_cast<float>(GetMonitorHeight(0))},
            {0.0f, 0.0f}, 0.0f, WHITE);
        EndDrawing();
        if (first)
        {
            PrintFirstFrame();
            first = false;
        }
    }
    UnloadRenderTexture(screen);
    CloseAudioDevice();
    CloseWindow();
    return 0;
}
