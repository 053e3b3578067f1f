// The game's loads of a map: its pictures become textures on the GPU, what the reader left out
// goes to the message log, and a file that cannot be read to raylib's log, as raylib's own file
// reading would have told it.
#include "tiled/tmx_reader.h"

#include "state/message_log.h"
#include "tiled/map_model.h"
#include "tiled/picture_texture.h"

namespace RayTiled
{

namespace
{

void LogUnreadFile(const std::string &path, const std::string &reason)
{
    TraceLog(LOG_WARNING, "FILEIO: [%s] Failed to open text file: it %s", path.c_str(), reason.c_str());
}

} // namespace

bool LoadMap(Camera2D *camera)
{
    return LoadMapFrom(camera, gameMapPath);
}

bool LoadMapFrom(Camera2D *camera, const std::string &path)
{
    return LoadMapFile(camera, path).loaded;
}

MapLoad LoadMapFile(Camera2D *camera, const std::string &path)
{
    mapCamera = camera;
    MapReadHooks hooks;
    hooks.loadPicture = LoadPictureTexture;
    hooks.releasePicture = ReleaseTilesetTexture;
    hooks.tell = PushMessage;
    hooks.unreadFile = LogUnreadFile;
    return ReadMapFile(path, WithReaderSeams(std::move(hooks)));
}

} // namespace RayTiled
