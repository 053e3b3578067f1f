/*
 * Handles the full-screen key first, so the placement check sees the resulting mode.
 */
#include "shell/window_keys.h"

#include "shell/window_mode.h"
#include "state/controls.h"

void HandleWindowKeys()
{
    if (IsActionPressed(Action::SwitchFullScreen))
    {
        SwitchFullScreen();
    }
#if !defined(__EMSCRIPTEN__)
    KeepWindowOnMonitor();
#endif
}
