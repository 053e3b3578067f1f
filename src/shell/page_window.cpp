#include "shell/page_window.h"

#include <emscripten/emscripten.h>

#include "shell/window_mode.h"
#include "state/game_state.h"
#include "state/screen_scale.h"

// In a page the canvas is the game's window: it opens at the largest whole stretch of the
// virtual screen that fits the browser's window, which the page centres on black, and follows
// that window's size. Full screen is the page's to ask for.
namespace
{
int stretch = 0;

int PageStretch()
{
    const int width = EM_ASM_INT({ return window.innerWidth; });
    const int height = EM_ASM_INT({ return window.innerHeight; });
    return WholeStretch(width, height);
}
} // namespace

void OpenWindowed(const char *title)
{
    stretch = PageStretch();
    InitWindow(GameState::virtualWidth * stretch, GameState::virtualHeight * stretch, title);
    SetDisplayArea(DisplayArea::Canvas);
}

// A browser grants full screen only inside the handler of the player's own key press, and the
// game sees the key a frame later: the page's script asks on F11 and Alt+Enter instead.
void SwitchFullScreen()
{
}

void FitWindowToPage()
{
    const int wanted = PageStretch();
    if (wanted != stretch)
    {
        stretch = wanted;
        SetWindowSize(GameState::virtualWidth * stretch, GameState::virtualHeight * stretch);
    }
}

void ShowGameStopped()
{
    EM_ASM({
        if (Module.gameStopped)
        {
            Module.gameStopped();
        }
    });
}
