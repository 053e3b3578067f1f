/*
 * Keeps one offscreen target for drawing and for reading back; whichever comes first creates it.
 */
#include "support/virtual_screen.h"

#include "state/game_state.h"
#include "support/gl_context.h"

RenderTexture2D VirtualScreenTarget()
{
    // Lives as long as the window it belongs to, which closes when the test program ends.
    static RenderTexture2D target = {};
    // An id of 0 means the target is not made yet. LoadRenderTexture needs a GL context, so that
    // is ensured first.
    if (target.id == 0)
    {
        EnsureGlContext();
        target = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
    }
    return target;
}

Image ReadRenderTarget(const RenderTexture2D &target)
{
    // This is a copy in main memory, which the caller must free with UnloadImage.
    Image image = LoadImageFromTexture(target.texture);
    ImageFlipVertical(&image);
    ImageFormat(&image, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8);
    return image;
}

Image ReadVirtualScreen()
{
    return ReadRenderTarget(VirtualScreenTarget());
}

void DrawVirtualScreen(Color clear, const std::function<void()> &draw)
{
    BeginTextureMode(VirtualScreenTarget());
    ClearBackground(clear);
    BeginMode2D(game.camera);
    draw();
    EndMode2D();
    EndTextureMode();
}
