#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "raylib.h"
#include "support/encoded_data.h"
#include "support/memory_files.h"
#include "tiled/map_model.h"
#include "tiled/tmx_reader_testing.h"

// Maps served from memory to the reader, and tileset pictures that only have a size, so reader
// and renderer tests need neither files nor a GPU. Each test starts with an empty map.
class MapFilesTest : public ::testing::Test
{
protected:
    // Reads the map at the path (with its tilesets and pictures from files and images).
    bool Load(const std::string &path);

    std::map<std::string, std::string> files;
    // Picture sizes by path; a path not listed loads as an empty texture.
    std::map<std::string, Vector2> images;
    // Every path the reader asked a picture for, in order.
    std::vector<std::string> texturePaths;
    // Every line the reader told, in order.
    std::vector<std::string> messages;
    Camera2D camera = {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};

    // The reader reads from the members above while the test lives.
    SeamGuard servedFiles = ServeFilesFrom(files);
    SeamGuard sizedPictures = RayTiled::SetTextureLoader(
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
    SeamGuard toldMessages =
        RayTiled::SetMapMessageFunction([this](const std::string &text) { messages.push_back(text); });
};

// The forms Tiled saves a layer's data in. fixtures/encodings holds the same 4 x 3 layer in
// each form, in the file named after it.
struct LayerEncoding
{
    const char *name;        // csv, base64, zlib, gzip or zstd
    const char *encoding;    // the data element's "encoding"
    const char *compression; // its "compression"; empty for none
};
extern const std::vector<LayerEncoding> layerEncodings;

// The text of the encodings fixture of the form with the name.
std::string EncodingFixture(const std::string &name);

// The cells of the encodings fixtures' layer, row by row, as make_fixtures.py writes them:
// plain gids, every flip bit, and a value whose bits 16 to 28 the reader drops.
extern const std::vector<RayTiled::TileCell> encodingFixtureCells;

// The whole text of a file; empty when it cannot be read.
std::string ReadTextFile(const std::string &path);
// The text of a file in the source tree.
std::string ReadSourceFile(const std::string &relativePath);
