#include "tiled/map_files.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include "support/memory_files.h"
#include "tiled/map_model.h"
#include "tiled/tmx_reader.h"

void MapFilesTest::SetUp()
{
    RayTiled::ClearMap();
    RayTiled::mapCamera = nullptr;
    ServeFilesFrom(files);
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
    RayTiled::SetMapMessageFunction([this](const std::string &text) { messages.push_back(text); });
}

void MapFilesTest::TearDown()
{
    StopServingFiles();
    RayTiled::SetTextureLoader(nullptr);
    RayTiled::SetTextureUnloader(nullptr);
    RayTiled::SetMapMessageFunction(nullptr);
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

const std::vector<LayerEncoding> layerEncodings = {
    {"csv", "csv", ""},         {"base64", "base64", ""},   {"zlib", "base64", "zlib"},
    {"gzip", "base64", "gzip"}, {"zstd", "base64", "zstd"},
};

std::string EncodingFixture(const std::string &name)
{
    return ReadSourceFile("tests/tiled/fixtures/encodings/" + name + ".tmx");
}

const std::vector<RayTiled::TileCell> encodingFixtureCells = {
    {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}, {1, 4, 0},  {5, 0, 0},
    {6, 2, 0}, {0, 0, 0}, {7, 8, 0}, {1, 0, 0}, {3, 14, 0}, {4, 0, 0},
};
