/*
 * Draws a frame in two stages: the world goes into a small render texture, then that texture is
 * stretched over the display with the overlay and message log on top. These functions never begin
 * or end a drawing mode themselves, so the caller must have the right target active: the virtual
 * screen up to DrawEndOfRacePicture, the window for DrawMonitorFrame. What is drawn depends on the
 * shared game state, above all game.screen.
 */
#include "shell/frame_drawing.h"

#include "race/checkpoint_marks.h"
#include "race/debug_overlay.h"
#include "race/dust_specks.h"
#include "race/ghost_race.h"
#include "race/truck_picture.h"
#include "shell/finish_picture.h"
#include "shell/screen_flow.h"
#include "sprites/sprite_ids.h"
#include "sprites/sprite_registry.h"
#include "state/game_state.h"
#include "state/message_log.h"
#include "state/screen_scale.h"
#include "tiled/map_renderer.h"

RenderTexture2D virtualScreen = {};

namespace
{
const Color raceBackground = {0, 117, 44, 255};
const Color debugDotColor = {230, 41, 55, 255};

void DrawTruck()
{
    // Not checked for null here, because DrawWorld looks the sprite up first and returns before
    // this call when it is missing.
    Texture2D *truck = FindSpriteTexture(truckSprite);
    DrawTexturePro(*truck, truckSource,
                   {game.virtualWidth / 2.0f, game.virtualHeight / 2.0f, truckSize, truckSize}, {0.0f, 0.0f},
                   game.heading, WHITE);
}

// Over the whole display area, or pixel-perfect on the black the frame was cleared to.
void StretchVirtualScreen()
{
    // The render texture's rows run bottom-up; the negative height turns them the right way up.
    DrawTexturePro(
        virtualScreen.texture,
        {0.0f, 0.0f, static_cast<float>(game.virtualWidth), -static_cast<float>(game.virtualHeight)},
        VirtualScreenPlace(), {0.0f, 0.0f}, 0.0f, WHITE);
}
} // namespace

void OpenVirtualScreen()
{
    virtualScreen = LoadRenderTexture(game.virtualWidth, game.virtualHeight);
    // Point filtering keeps the pixels hard-edged when the small picture is enlarged.
    SetTextureFilter(virtualScreen.texture, TEXTURE_FILTER_POINT);
}

void CloseVirtualScreen()
{
    if (virtualScreen.id != 0)
    {
        UnloadRenderTexture(virtualScreen);
    }
    // Back to id 0, so a second close releases nothing.
    virtualScreen = {};
}

void ClearVirtualScreen()
{
    ClearBackground(game.screen != ScreenState::Title ? raceBackground : BLACK);
}

bool DrawWorld()
{
    // The map is drawn after the screen's background and is skipped when DrawScreen fails.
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
        // Later pictures cover earlier ones, so the truck stays visible over marks, dust and
        // ghost.
        DrawCheckpointMarks();
        DrawDustSpecks();
        DrawGhostTruck();
        DrawTruck();
    }
    return true;
}

void DrawDebugPointer()
{
    if (game.debugView)
    {
        DrawCircle(static_cast<int>(game.virtualMouse.x), static_cast<int>(game.virtualMouse.y), 4.0f,
                   debugDotColor);
    }
}

void DrawEndOfRacePicture()
{
    DrawFinishPicture();
}

void DrawMonitorFrame()
{
    ClearBackground(BLACK);
    StretchVirtualScreen();
    DrawDebugOverlay();
    DrawMessageLog();
}
