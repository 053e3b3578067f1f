/*
 * Paints an opaque full-width band with a centred heading over whatever was drawn before it.
 */
#include "shell/title_panel.h"

#include "raylib.h"
#include "shell/title_colors.h"
#include "sprites/bitmap_text.h"
#include "state/game_state.h"

namespace
{
constexpr int panelY = 92;
constexpr int panelHeight = 72;
constexpr Color panelColor = {16, 16, 16, 255};
constexpr Color frameColor = {90, 90, 90, 255};
constexpr float headingY = 97.0f;
} // namespace

void DrawTitlePanel(const std::string &heading)
{
    // One row taller at top and bottom, so the panel leaves lines at y 91 and 164.
    DrawRectangle(0, panelY - 1, GameState::virtualWidth, panelHeight + 2, frameColor);
    DrawRectangle(0, panelY, GameState::virtualWidth, panelHeight, panelColor);
    DrawCentredBitmapText(heading, headingY, titleOrange);
}
