#include "tiled/tmx_reader.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "tiled/layer_data.h"
#include "tiled/map_model.h"
#include "tiled/tmx_objects.h"

namespace RayTiled
{

namespace
{

constexpr const char *gameMapPath = "./assets/map1.tmx";

FileTextReader fileTextReader;
TextureLoader textureLoader;

std::string ResolvePath(const std::string &name)
{
    return mapDirectory.empty() ? name : mapDirectory + "/" + name;
}

bool ReadFileText(const std::string &path, std::string &text)
{
    if (fileTextReader)
    {
        return fileTextReader(path, text);
    }
    char *loaded = LoadFileText(path.c_str());
    if (loaded == nullptr)
    {
        return false;
    }
    text.assign(loaded);
    UnloadFileText(loaded);
    return true;
}

Texture2D LoadTilesetTexture(const std::string &path)
{
    return textureLoader ? textureLoader(path) : LoadTexture(path.c_str());
}

// trunc() of a tile size read as float, kept in range so that stepping cannot overflow.
int64_t TruncatedSize(float size)
{
    if (!(std::fabs(size) < 1.0e9f))
    {
        return std::isnan(size) ? 0 : (size > 0.0f ? int64_t(1e9) : int64_t(-1e9));
    }
    return int64_t(size);
}

// Cuts the image into tile rectangles, row by row. A step that does not advance would never
// end, so it gives no rectangles; and no more rectangles are made than 16-bit gids can reach
// from the tileset's first gid, so a huge declared image stays cheap.
void AppendTileRectangles(TilesetInfo &tileset, float tileWidth, float tileHeight, int32_t spacing,
                          int32_t margin, int32_t imageWidth, int32_t imageHeight)
{
    const int64_t stepX = TruncatedSize(tileWidth) + spacing;
    const int64_t stepY = TruncatedSize(tileHeight) + spacing;
    const int64_t endX = int64_t(imageWidth) - margin;
    const int64_t endY = int64_t(imageHeight) - margin;
    if (stepX <= 0 || stepY <= 0 || margin >= endX)
    {
        return;
    }
    const size_t reachable = size_t(65536) - tileset.firstGid;
    for (int64_t y = margin; y < endY; y += stepY)
    {
        for (int64_t x = margin; x < endX; x += stepX)
        {
            if (tileset.tiles.size() >= reachable)
            {
                return;
            }
            tileset.tiles.push_back({float(x), float(y), tileWidth, tileHeight});
        }
    }
}

// Empties mapDirectory when a load ends, however it ends.
struct MapDirectoryScope
{
    ~MapDirectoryScope()
    {
        mapDirectory.clear();
    }
};

} // namespace

void SetFileTextReader(FileTextReader reader)
{
    fileTextReader = std::move(reader);
}

void SetTextureLoader(TextureLoader loader)
{
    textureLoader = std::move(loader);
}

bool LoadMap(Camera2D *camera)
{
    return LoadMapFrom(camera, gameMapPath);
}

bool LoadMapFrom(Camera2D *camera, const std::string &path)
{
    mapCamera = camera;
    ClearMap();
    MapDirectoryScope scope;
    mapDirectory.clear();
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = LoadXmlFile(path, document);
    mapDirectory = GetDirectoryPath(path.c_str());
    if (parsed.status != pugi::status_ok)
    {
        return false;
    }
    return ReadMap(document);
}

pugi::xml_parse_result LoadXmlFile(const std::string &name, pugi::xml_document &document)
{
    std::string text;
    if (!ReadFileText(ResolvePath(name), text))
    {
        pugi::xml_parse_result failed;
        failed.status = pugi::status_file_not_found;
        return failed;
    }
    document.reset();
    return document.load_buffer(text.data(), text.size());
}

bool ReadMap(const pugi::xml_document &document)
{
    const pugi::xml_node map = document.child("map");
    if (std::string_view(map.attribute("orientation").value()) != "orthogonal")
    {
        return false;
    }
    const int32_t width = map.attribute("width").as_int();
    const int32_t height = map.attribute("height").as_int();
    const int32_t tileWidth = map.attribute("tilewidth").as_int();
    const int32_t tileHeight = map.attribute("tileheight").as_int();
    for (pugi::xml_node child = map.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
        {
            continue;
        }
        const std::string_view name = child.name();
        if (name == "tileset")
        {
            const int32_t firstGid = child.attribute("firstgid").as_int();
            const std::string source = child.attribute("source").value();
            if (source.empty())
            {
                ReadTileset(child, firstGid);
                continue;
            }
            pugi::xml_document separate;
            if (LoadXmlFile(source, separate).status != pugi::status_ok)
            {
                return false;
            }
            // The map's element decides the first gid, whatever the separate file says.
            ReadTileset(separate.child("tileset"), firstGid);
        }
        else if (name == "layer")
        {
            ReadTileLayer(child, width, height, tileWidth, tileHeight);
        }
        else if (name == "objectgroup")
        {
            ReadObjectGroup(child);
        }
    }
    return !tiledMap.tilesets.empty();
}

bool ReadTileset(pugi::xml_node tileset, int32_t firstGid)
{
    const float tileWidth = tileset.attribute("tilewidth").as_float();
    const float tileHeight = tileset.attribute("tileheight").as_float();
    const int32_t spacing = tileset.attribute("spacing").as_int();
    const int32_t margin = tileset.attribute("margin").as_int();

    // The last image met wins, whether it belongs to the tileset or to one of its tiles.
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    std::string imageSource;
    for (pugi::xml_node child = tileset.first_child(); child; child = child.next_sibling())
    {
        const std::string_view name = child.name();
        if (child.type() != pugi::node_element)
        {
            continue;
        }
        if (name == "image")
        {
            ReadImage(child, imageWidth, imageHeight, imageSource);
        }
        else if (name == "tile")
        {
            ReadImage(child.child("image"), imageWidth, imageHeight, imageSource);
        }
    }

    const uint16_t key = uint16_t(firstGid);
    TilesetInfo &entry = tiledMap.tilesets[key];
    entry.texture = LoadTilesetTexture(ResolvePath(imageSource));
    entry.firstGid = key;
    AppendTileRectangles(entry, tileWidth, tileHeight, spacing, margin, imageWidth, imageHeight);
    return true;
}

bool ReadImage(pugi::xml_node image, int32_t &width, int32_t &height, std::string &source)
{
    if (!image)
    {
        return false;
    }
    width = image.attribute("width").as_int();
    height = image.attribute("height").as_int();
    source = image.attribute("source").value();
    // Images are always looked up in the map's folder: "./tiles.png" and "../gfx/tiles.png"
    // lose their first part.
    const size_t slash = source.find('/');
    if (!source.empty() && source[0] == '.' && slash != std::string::npos)
    {
        source = source.substr(slash + 1);
    }
    return true;
}

void ReadTileLayer(pugi::xml_node layer, int32_t mapWidth, int32_t mapHeight, int32_t tileWidth,
                   int32_t tileHeight)
{
    auto created = std::make_unique<TileLayer>();
    TileLayer &tileLayer = *created;
    tileLayer.id = layer.attribute("id").as_int();
    tileLayer.name = layer.attribute("name").value();
    tileLayer.width = float(mapWidth);
    tileLayer.height = float(mapHeight);
    tileLayer.tileWidth = float(tileWidth);
    tileLayer.tileHeight = float(tileHeight);
    // The layer is in the map before its cells are read.
    tiledMap.layers.push_back(std::move(created));

    const pugi::xml_node data = layer.child("data");
    const std::string_view encoding = data.attribute("encoding").value();
    const std::string_view text = data.first_child().value();
    if (encoding == "csv")
    {
        DecodeCsvCells(text, tileLayer.cells);
    }
    else if (encoding == "base64")
    {
        // Data that does not decode leaves the layer without cells; the load goes on.
        DecodeBase64Cells(text, data.attribute("compression").value(), tileLayer.cells);
    }
}

} // namespace RayTiled
