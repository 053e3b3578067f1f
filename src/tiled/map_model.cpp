#include "tiled/map_model.h"

namespace RayTiled
{

TiledMap tiledMap;
Camera2D *mapCamera = nullptr;
std::string mapDirectory;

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
        // A texture that never reached the GPU (a missing picture) has nothing to release.
        if (tileset.texture.id != 0)
        {
            UnloadTexture(tileset.texture);
        }
    }
    tiledMap.tilesets.clear();
    tiledMap.lastTileset = nullptr;
}

} // namespace RayTiled
