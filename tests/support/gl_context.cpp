#include "support/gl_context.h"

#include <cstdlib>

#include "raylib.h"

void EnsureGlContext()
{
    if (IsWindowReady())
    {
        return;
    }
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(FLAG_WINDOW_HIDDEN);
    InitWindow(256, 240, "zorvants tests");
    // The test programs' main has released the last test's textures by then.
    std::atexit(CloseWindow);
}
