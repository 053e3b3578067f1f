#include "tiled/map_files.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include <zlib.h>
#include <zstd.h>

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
    RayTiled::SetMapMessageFunction([this](const std::string &text) { messages.push_back(text); });
}

void MapFilesTest::TearDown()
{
    RayTiled::SetFileTextReader(nullptr);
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

std::string Base64(const std::string &bytes)
{
    static const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
        {
            group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        }
        if (i + 2 < bytes.size())
        {
            group |= uint32_t(uint8_t(bytes[i + 2]));
        }
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return text;
}

std::string Compress(const std::string &bytes, const std::string &compression)
{
    if (compression == "zstd")
    {
        std::string out(ZSTD_compressBound(bytes.size()), '\0');
        out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
        return out;
    }
    if (compression != "zlib" && compression != "gzip")
    {
        return bytes;
    }
    z_stream stream = {};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, compression == "gzip" ? 15 + 16 : 15, 8,
                 Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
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
