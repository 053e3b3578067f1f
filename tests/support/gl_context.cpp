#include "support/gl_context.h"

#include <cstdlib>

#include "raylib.h"
#include "sprites/sprite_registry.h"

void EnsureGlContext()
{
    if (IsWindowReady())
    {
        return;
    }
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(256, 240, "zorvants tests");
    // The sprites the last test left registered go while the window still exists, in the order
    // of the game's own shutdown.
    std::atexit(
        []
        {
            UnloadSprites();
            CloseWindow();
        });
}
