#include "tiled/map_files.h"

#include <fstream>
#include <sstream>

#include "tiled/map_model.h"
#include "tiled/tmx_reader.h"

void MapFilesTest::SetUp()
{
    RayTiled::ClearMap();
    RayTiled::mapCamera = nullptr;
    RayTiled::SetFileTextReader(
        [this](const std::string &path, std::string &text)
        {
            const auto found = files.find(path);
            if (found == files.end())
            {
                return false;
            }
            text = found->second;
            return true;
        });
    RayTiled::SetTextureLoader(
        [this](const std::string &path)
        {
            texturePaths.push_back(path);
            Texture2D texture = {};
            const auto found = images.find(path);
            if (found != images.end())
            {
                texture.width = int(found->second.x);
                texture.height = int(found->second.y);
                texture.mipmaps = 1;
                texture.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
            }
            return texture;
        });
}

void MapFilesTest::TearDown()
{
    RayTiled::SetFileTextReader(nullptr);
    RayTiled::SetTextureLoader(nullptr);
    RayTiled::ClearMap();
    RayTiled::mapCamera = nullptr;
}

bool MapFilesTest::Load(const std::string &path)
{
    return RayTiled::LoadMapFrom(&camera, path);
}

std::string ReadTextFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ReadSourceFile(const std::string &relativePath)
{
    return ReadTextFile(std::string(ZORVANTS_SOURCE_DIR) + "/" + relativePath);
}
