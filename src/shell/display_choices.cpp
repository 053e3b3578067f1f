#include "shell/display_choices.h"

#include "save/screen_choice.h"
#include "shell/window_mode.h"
#include "state/controls.h"
#include "state/screen_scale.h"

void ApplyDisplayOptions(const GameOptions &options)
{
    if (options.pixelPerfect)
    {
        SetPixelPerfect(*options.pixelPerfect);
        SavePixelPerfect(*options.pixelPerfect);
        return;
    }
    SetPixelPerfect(ReadPixelPerfect().value_or(false));
}

void HandleDisplayKeys()
{
    if (IsActionPressed(Action::SwitchFullScreen))
    {
        SwitchFullScreen();
    }
#if !defined(__EMSCRIPTEN__)
    // A page's canvas is always a whole stretch of the picture, so there is nothing to switch.
    if (IsActionPressed(Action::SwitchPixelPerfect))
    {
        SetPixelPerfect(!PixelPerfect());
        SavePixelPerfect(PixelPerfect());
    }
    KeepWindowOnMonitor();
#endif
}
