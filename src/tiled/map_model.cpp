#include "tiled/map_model.h"
#include "tiled/map_model_testing.h"

#include <utility>

namespace RayTiled
{

Camera2D *mapCamera = nullptr;

namespace
{

TextureUnloader textureUnloader;

} // namespace

void UnloadMap()
{
    EmptyMap(ReleaseTilesetTexture);
}

void ReleaseTilesetTexture(Texture2D texture)
{
    // A texture that never reached the GPU (a missing picture) has nothing to release.
    if (texture.id == 0)
    {
        return;
    }
    if (textureUnloader)
    {
        textureUnloader(texture);
    }
    else
    {
        UnloadTexture(texture);
    }
}

SeamGuard SetTextureUnloader(TextureUnloader unloader)
{
    textureUnloader = std::move(unloader);
    return SeamGuard([] { textureUnloader = nullptr; });
}

} // namespace RayTiled
