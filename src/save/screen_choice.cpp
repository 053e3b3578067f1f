#include "save/screen_choice.h"

#include "save/save_file.h"
#include "state/game_state.h"

namespace
{
const char *const pixelPerfectKey = "pixel-perfect";
} // namespace

std::optional<bool> ReadPixelPerfect()
{
    // A line whose value does not decode reads as the largest integer, and counts as chosen.
    if (!game.saveEnabled || !SaveHasKey(pixelPerfectKey))
    {
        return std::nullopt;
    }
    return SaveGetInt(pixelPerfectKey) != 0;
}

void SavePixelPerfect(bool pixelPerfect)
{
    if (game.saveEnabled)
    {
        SaveSetInt(pixelPerfectKey, pixelPerfect ? 1 : 0);
    }
}
