#include "tiled/map_model.h"
#include "tiled/map_model_testing.h"

#include <set>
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
    tiledMap.pictures.clear();
    tiledMap.layers.clear();
    tiledMap.lastTileset = nullptr;
}

void UnloadMap()
{
    tiledMap.layers.clear();
    // Tilesets share the textures of the pictures they name; a texture released twice could
    // take another one loaded since under the same id.
    std::set<unsigned int> released;
    const auto releaseOnce = [&](Texture2D texture)
    {
        if (released.insert(texture.id).second)
        {
            ReleaseTilesetTexture(texture);
        }
    };
    for (const auto &[firstGid, tileset] : tiledMap.tilesets)
    {
        releaseOnce(tileset.texture);
    }
    for (const auto &[path, texture] : tiledMap.pictures)
    {
        releaseOnce(texture);
    }
    ClearMap();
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
