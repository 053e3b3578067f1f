// The floor the page's frames are held against: raylib alone, in the same page, opening the
// canvas and the audio device as the page's game does and, 24 times a second from the browser's
// main loop, stretching a 256 x 240 render texture over the whole canvas. Whatever the page of
// the game spends beyond this is its own.
#include <emscripten/emscripten.h>

#include "raylib.h"

enum
{
    virtualWidth = 256,
    virtualHeight = 240,
};

static RenderTexture2D screen;

// The largest whole stretch of the virtual screen that fits the browser's window, as the game's.
static int PageStretch(void)
{
    const int across = EM_ASM_INT({ return window.innerWidth; }) / virtualWidth;
    const int down = EM_ASM_INT({ return window.innerHeight; }) / virtualHeight;
    const int stretch = across < down ? across : down;
    return stretch > 1 ? stretch : 1;
}

static void DrawFrame(void)
{
    BeginTextureMode(screen);
    ClearBackground(BLACK);
    EndTextureMode();
    BeginDrawing();
    ClearBackground(BLACK);
    DrawTexturePro(screen.texture, (Rectangle){0.0f, 0.0f, (float)virtualWidth, -(float)virtualHeight},
                   (Rectangle){0.0f, 0.0f, (float)GetRenderWidth(), (float)GetRenderHeight()},
                   (Vector2){0.0f, 0.0f}, 0.0f, WHITE);
    EndDrawing();
}

int main(void)
{
    SetTraceLogLevel(LOG_WARNING);
    const int stretch = PageStretch();
    InitWindow(virtualWidth * stretch, virtualHeight * stretch, "TOP DOWN Zorvants floor");
    InitAudioDevice();
    SetAudioStreamBufferSizeDefault(4096);
    screen = LoadRenderTexture(virtualWidth, virtualHeight);
    SetTextureFilter(screen.texture, TEXTURE_FILTER_POINT);
    SetExitKey(KEY_NULL);
    emscripten_set_main_loop(DrawFrame, 24, 1);
    return 0;
}
