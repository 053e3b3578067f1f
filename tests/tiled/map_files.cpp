/*
 * Loads maps for the fixture through its own camera, reads test texts from disk, and holds the
 * tables the encoding tests compare against.
 */
#include "tiled/map_files.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include "tiled/map_model.h"
#include "tiled/tmx_reader.h"

bool MapFilesTest::Load(const std::string &path)
{
    return RayTiled::LoadMapFrom(&camera, path);
}

std::string ReadTextFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // A file that is empty or did not open only sets failbit on the stream here, so the result is
    // an empty string.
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

// Gid, then flip flags, four cells to a row: {3, 14, 0} is row 2, column 2, with 14 = 8 + 4 + 2
// for all three flips.
const std::vector<RayTiled::TileCell> encodingFixtureCells = {
    {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}, {1, 4, 0},  {5, 0, 0},
    {6, 2, 0}, {0, 0, 0}, {7, 8, 0}, {1, 0, 0}, {3, 14, 0}, {4, 0, 0},
};
