#include "tiled/map_model.h"
#include "tiled/map_model_testing.h"

#include <utility>

namespace RayTiled
{

TiledMap tiledMap;
Camera2D *mapCamera = nullptr;

namespace
{

TextureUnloader textureUnloader;

} // namespace

void ClearMap()
{
    tiledMap.tilesets.clear();
    tiledMap.layers.clear();
    tiledMap.lastTileset = nullptr;
}

void UnloadMap()
{
    tiledMap.layers.clear();
    for (auto &[firstGid, tileset] : tiledMap.tilesets)
    {
        ReleaseTilesetTexture(tileset.texture);
    }
    tiledMap.tilesets.clear();
    tiledMap.lastTileset = nullptr;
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
