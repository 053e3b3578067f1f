#include "tiled/tmx_reader.h"
#include "tiled/tmx_reader_testing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

#include "state/message_log.h"
#include "tiled/layer_data.h"
#include "tiled/map_model.h"
#include "tiled/tmx_objects.h"

namespace RayTiled
{

namespace
{

FileTextReader fileTextReader;
TextureLoader textureLoader;
MapMessageFunction tellMessage = PushMessage;

// What the map being read may still take; renewed by every load.
struct LoadBudget
{
    size_t cellsLeft = maxMapCells;
    size_t tilesLeft = maxMapTiles;
    bool tilesTold = false;
};
LoadBudget budget;

void Tell(const std::string &text)
{
    if (tellMessage)
    {
        tellMessage(text);
    }
}

// A layer as a message names it; a name of any length stays a short line.
std::string LayerLabel(const TileLayer &layer)
{
    constexpr size_t shownName = 32;
    std::string name = layer.name.substr(0, shownName);
    if (layer.name.size() > shownName)
    {
        name += "...";
    }
    return "Map layer " + std::to_string(layer.id) + " \"" + name + "\"";
}

std::string ResolvePath(const std::string &folder, const std::string &name)
{
    return folder.empty() ? name : folder + "/" + name;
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
        return std::isnan(size) ? 0 : (size > 0.0f ? static_cast<int64_t>(1e9) : static_cast<int64_t>(-1e9));
    }
    return static_cast<int64_t>(size);
}

// Cuts the image into tile rectangles, row by row. A step that does not advance would never
// end, so it gives no rectangles; and no more rectangles are made than 16-bit gids can reach
// from the tileset's first gid, nor than the map's tilesets may still hold, so huge declared
// images stay cheap however many tilesets cut them.
void AppendTileRectangles(TilesetInfo &tileset, float tileWidth, float tileHeight, int32_t spacing,
                          int32_t margin, int32_t imageWidth, int32_t imageHeight)
{
    const int64_t stepX = TruncatedSize(tileWidth) + spacing;
    const int64_t stepY = TruncatedSize(tileHeight) + spacing;
    const int64_t endX = static_cast<int64_t>(imageWidth) - margin;
    const int64_t endY = static_cast<int64_t>(imageHeight) - margin;
    if (stepX <= 0 || stepY <= 0 || margin >= endX)
    {
        return;
    }
    const size_t reachable = maxMapTiles - tileset.firstGid;
    for (int64_t y = margin; y < endY; y += stepY)
    {
        for (int64_t x = margin; x < endX; x += stepX)
        {
            if (tileset.tiles.size() >= reachable)
            {
                return;
            }
            if (budget.tilesLeft == 0)
            {
                if (!budget.tilesTold)
                {
                    budget.tilesTold = true;
                    Tell("Map tileset " + std::to_string(tileset.firstGid) +
                         " on: tiles left out, the map's tilesets hold " + std::to_string(maxMapTiles) +
                         " at most");
                }
                return;
            }
            tileset.tiles.push_back({static_cast<float>(x), static_cast<float>(y), tileWidth, tileHeight});
            budget.tilesLeft--;
        }
    }
}

// What is left after running out of memory is not worth keeping, and memory is short: the
// map is emptied, its textures released.
void DiscardMap()
{
    tiledMap.layers.clear();
    for (auto &[firstGid, tileset] : tiledMap.tilesets)
    {
        ReleaseTilesetTexture(tileset.texture);
    }
    ClearMap();
}

} // namespace

SeamGuard SetFileTextReader(FileTextReader reader)
{
    fileTextReader = std::move(reader);
    return SeamGuard([] { fileTextReader = nullptr; });
}

SeamGuard SetTextureLoader(TextureLoader loader)
{
    textureLoader = std::move(loader);
    return SeamGuard([] { textureLoader = nullptr; });
}

SeamGuard SetMapMessageFunction(MapMessageFunction tell)
{
    tellMessage = tell ? std::move(tell) : MapMessageFunction(PushMessage);
    return SeamGuard([] { tellMessage = PushMessage; });
}

bool MapLoadsWithoutPictures(const std::string &path)
{
    const SeamGuard noPictures = SetTextureLoader([](const std::string &) { return Texture2D{}; });
    const SeamGuard silent = SetMapMessageFunction([](const std::string &) {});
    Camera2D camera = {{0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 1.0f};
    const bool loaded = LoadMapFrom(&camera, path);
    ClearMap();
    mapCamera = nullptr;
    return loaded;
}

bool LoadMap(Camera2D *camera)
{
    return LoadMapFrom(camera, gameMapPath);
}

bool LoadMapFrom(Camera2D *camera, const std::string &path)
{
    mapCamera = camera;
    ClearMap();
    budget = {};
    // Out of memory is the one exception the reader expects (a map as large as the budget
    // allows, on a machine short of memory); it fails the load instead of the program.
    const char *failure = nullptr;
    try
    {
        XmlFile mapFile;
        if (LoadXmlFile("", path, mapFile).status != pugi::status_ok)
        {
            return false;
        }
        // Separate tilesets and pictures are looked up in the map's own folder.
        return ReadMap(mapFile.document.child("map"), GetDirectoryPath(path.c_str()), tiledMap);
    }
    catch (const std::bad_alloc &)
    {
        failure = "out of memory";
    }
    catch (const std::length_error &)
    {
        failure = "out of memory";
    }
    DiscardMap();
    Tell("Map " + path + " not loaded: " + failure);
    return false;
}

pugi::xml_parse_result LoadXmlFile(const std::string &folder, const std::string &name, XmlFile &file)
{
    const std::string path = ResolvePath(folder, name);
    std::string served;
    char *loaded = nullptr;
    bool read = false;
    if (fileTextReader)
    {
        read = fileTextReader(path, served);
    }
    else
    {
        loaded = LoadFileText(path.c_str());
        read = loaded != nullptr;
    }
    if (!read)
    {
        pugi::xml_parse_result failed;
        failed.status = pugi::status_file_not_found;
        return failed;
    }
    // The document lets go of the old text before it is replaced.
    file.document.reset();
    file.servedText = std::move(served);
    file.loadedText.reset(loaded);
    // raylib's text ends at its first zero byte; a served text is taken whole.
    char *const text = loaded != nullptr ? loaded : file.servedText.data();
    const size_t size = loaded != nullptr ? std::strlen(loaded) : file.servedText.size();
    const pugi::xml_parse_result parsed = file.document.load_buffer_inplace(text, size);
    if (parsed.status == pugi::status_out_of_memory)
    {
        throw std::bad_alloc();
    }
    return parsed;
}

bool ReadMap(pugi::xml_node map, const std::string &folder, TiledMap &target)
{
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
                ReadTileset(child, firstGid, folder, target);
                continue;
            }
            XmlFile separate;
            if (LoadXmlFile(folder, source, separate).status != pugi::status_ok)
            {
                return false;
            }
            // The map's element decides the first gid, whatever the separate file says; its
            // picture is looked up in the map's folder, not in the tileset file's.
            ReadTileset(separate.document.child("tileset"), firstGid, folder, target);
        }
        else if (name == "layer")
        {
            ReadTileLayer(child, width, height, tileWidth, tileHeight, target);
        }
        else if (name == "objectgroup")
        {
            ReadObjectGroup(child, target);
        }
    }
    return !target.tilesets.empty();
}

bool ReadTileset(pugi::xml_node tileset, int32_t firstGid, const std::string &folder, TiledMap &target)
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

    const uint16_t key = static_cast<uint16_t>(firstGid);
    TilesetInfo &entry = target.tilesets[key];
    // A second tileset of the same first gid brings its own picture; the first one's is no
    // longer held by anything.
    const Texture2D replaced = entry.texture;
    entry.texture = LoadTilesetTexture(ResolvePath(folder, imageSource));
    ReleaseTilesetTexture(replaced);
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
                   int32_t tileHeight, TiledMap &target)
{
    auto created = std::make_unique<TileLayer>();
    TileLayer &tileLayer = *created;
    tileLayer.id = layer.attribute("id").as_int();
    tileLayer.name = layer.attribute("name").value();
    tileLayer.width = static_cast<float>(mapWidth);
    tileLayer.height = static_cast<float>(mapHeight);
    tileLayer.tileWidth = static_cast<float>(tileWidth);
    tileLayer.tileHeight = static_cast<float>(tileHeight);
    // The layer is in the map before its cells are read.
    target.layers.push_back(std::move(created));

    const pugi::xml_node data = layer.child("data");
    const std::string_view encoding = data.attribute("encoding").value();
    const std::string_view text = data.first_child().value();
    // The renderer never reads past the map's cells, so no more are decoded; nor more than the
    // map may still hold.
    const size_t layerCells =
        mapWidth > 0 && mapHeight > 0 ? static_cast<size_t>(mapWidth) * static_cast<size_t>(mapHeight) : 0;
    const size_t maxCells = std::min(layerCells, budget.cellsLeft);
    CellDecoding decoding;
    if (encoding == "csv")
    {
        decoding = DecodeCsvCells(text, maxCells, tileLayer.cells);
    }
    else if (encoding == "base64")
    {
        // Data that does not decode leaves the layer without cells; the load goes on.
        decoding = DecodeBase64Cells(text, data.attribute("compression").value(), maxCells, tileLayer.cells);
    }
    // The decoders make room for every cell the layer may hold before they decode; when far
    // fewer came, the room they left is given back.
    if (tileLayer.cells.capacity() - tileLayer.cells.size() > tileLayer.cells.size())
    {
        tileLayer.cells.shrink_to_fit();
    }
    // Decoding costs the budget whether the cells are kept or not, so the work of a whole
    // load stays bounded too.
    budget.cellsLeft -= std::min(decoding.decoded, budget.cellsLeft);
    if (decoding.end != DataEnd::Longer)
    {
        return;
    }
    if (maxCells < layerCells)
    {
        budget.cellsLeft = 0;
        std::vector<TileCell>().swap(tileLayer.cells);
        Tell(LayerLabel(tileLayer) + " left empty: the map's tile data passed " +
             std::to_string(maxMapCells * sizeof(TileCell) >> 20) + " MiB");
        return;
    }
    Tell(LayerLabel(tileLayer) + ": data past its " + std::to_string(mapWidth) + " x " +
         std::to_string(mapHeight) + " cells left out");
}

} // namespace RayTiled
