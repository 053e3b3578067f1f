#include "tiled/tmx_reader.h"
#include "tiled/tmx_reader_testing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>

#include "tiled/layer_data.h"
#include "tiled/map_model.h"
#include "tiled/map_surfaces.h"
#include "tiled/regular_file.h"
#include "tiled/tmx_objects.h"
#include "tiled/xml_allowance.h"

namespace RayTiled
{

namespace
{

FileTextReader fileTextReader;
TextureLoader textureLoader;
MapMessageFunction tellMessage;

// What the load under way does with pictures and messages; emptied when it is over.
MapReadHooks hooks;

// What the map being read may still take, and what its load has come to; renewed by every load.
struct LoadBudget
{
    size_t cellsLeft = maxMapCells;
    size_t tilesLeft = maxMapTiles;
    bool tilesTold = false;
    uint64_t pixelsLeft = maxMapPicturePixels;
    std::vector<std::string> picturesLeftOut;
    std::string failure; // why ReadMap gave up
    XmlBudget xml;       // what the load's XML files may still take
};
LoadBudget budget;

// What ReadTileset takes from a tileset element: walking the element once is enough however
// many tilesets name its file.
struct TilesetLook
{
    float tileWidth = 0.0f;
    float tileHeight = 0.0f;
    int32_t spacing = 0;
    int32_t margin = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    std::string imageSource;
    std::string name;
    // The surface property of each tile element that has one, by tile id: a byte each, however
    // long the value written.
    std::vector<std::pair<int64_t, uint8_t>> tileSurfaces;
};

void Tell(const std::string &text)
{
    if (hooks.tell)
    {
        hooks.tell(text);
    }
}

void Release(Texture2D texture)
{
    if (hooks.releasePicture)
    {
        hooks.releasePicture(texture);
    }
}

// A map or tileset file the load could not read, told where the program logs its files.
void TellUnread(const std::string &path, const XmlFile &file)
{
    if (hooks.unreadFile && !file.readFailure.empty())
    {
        hooks.unreadFile(path, file.readFailure);
    }
}

// A name as a message quotes it; a name of any length stays a short line.
std::string ShortQuoted(const std::string &name)
{
    constexpr size_t shownName = 32;
    return "\"" + name.substr(0, shownName) + (name.size() > shownName ? "...\"" : "\"");
}

std::string LayerLabel(const TileLayer &layer)
{
    return "Map layer " + std::to_string(layer.id) + " " + ShortQuoted(layer.name);
}

std::string ResolvePath(const std::string &folder, const std::string &name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// A path as a message shows it: the map's folder may end in a slash, which ResolvePath doubles.
std::string Shown(std::string path)
{
    for (size_t at = path.find("//"); at != std::string::npos; at = path.find("//", at))
    {
        path.erase(at, 1);
    }
    return path;
}

// The texture of one picture of the map: loaded the first time a tileset names it, shared by
// every tileset that names it after, and empty when it cannot be read or would take the map's
// pictures past their pixels.
Texture2D MapPicture(const std::string &path, const std::string &tilesetLabel, TiledMap &target)
{
    const auto found = target.pictures.find(path);
    if (found != target.pictures.end())
    {
        return found->second;
    }
    PictureLoad load;
    if (hooks.loadPicture)
    {
        load = hooks.loadPicture(path, budget.pixelsLeft);
    }
    const uint64_t pixels = static_cast<uint64_t>(std::max(load.texture.width, 0)) *
                            static_cast<uint64_t>(std::max(load.texture.height, 0));
    if (load.tooLarge || pixels > budget.pixelsLeft)
    {
        Release(load.texture);
        load.texture = {};
        budget.picturesLeftOut.push_back(Shown(path));
        Tell(tilesetLabel + ": no picture, " + Shown(path) +
             " would take the map's pictures past the 8192 x 8192 pixels they may hold together");
    }
    else
    {
        budget.pixelsLeft -= pixels;
    }
    if (!load.failure.empty())
    {
        Tell(tilesetLabel + ": no picture, " + Shown(path) + " " + load.failure);
    }
    target.pictures.emplace(path, load.texture);
    return load.texture;
}

// Pictures that no tileset holds any more (a second tileset of the same first gid took its
// entry) are released once the load is over: until then, another tileset could name them.
void ReleaseUnheldPictures(TiledMap &target)
{
    std::set<unsigned int> held;
    for (const auto &[firstGid, tileset] : target.tilesets)
    {
        held.insert(tileset.texture.id);
    }
    for (auto picture = target.pictures.begin(); picture != target.pictures.end();)
    {
        if (picture->second.id != 0 && held.count(picture->second.id) == 0)
        {
            Release(picture->second);
            picture = target.pictures.erase(picture);
        }
        else
        {
            ++picture;
        }
    }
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

// The value of the element's custom property of that name; none without one. A string property
// keeps its value as an attribute, or as text when it spans lines.
std::optional<std::string_view> PropertyValue(pugi::xml_node element, std::string_view name)
{
    for (pugi::xml_node property : element.child("properties").children("property"))
    {
        if (name == property.attribute("name").value())
        {
            const pugi::xml_attribute value = property.attribute("value");
            return value ? value.value() : property.text().get();
        }
    }
    return std::nullopt;
}

// The surface a property value names; none for a property the map does not have or a value the
// game does not know.
std::optional<Surface> NamedSurface(const std::optional<std::string_view> &value)
{
    return value ? SurfaceNamed(*value) : std::nullopt;
}

// The tile's entry in its tileset's table of surfaces, when the tile has the property.
std::optional<uint8_t> TileSurfaceEntry(pugi::xml_node tile)
{
    const std::optional<std::string_view> value = PropertyValue(tile, surfaceProperty);
    if (!value)
    {
        return std::nullopt;
    }
    const std::optional<Surface> surface = SurfaceNamed(*value);
    return surface ? static_cast<uint8_t>(*surface) : tileUnknownSurface;
}

TilesetLook ReadTilesetLook(pugi::xml_node tileset)
{
    TilesetLook look;
    look.tileWidth = tileset.attribute("tilewidth").as_float();
    look.tileHeight = tileset.attribute("tileheight").as_float();
    look.spacing = tileset.attribute("spacing").as_int();
    look.margin = tileset.attribute("margin").as_int();
    look.name = tileset.attribute("name").value();
    // The last image met wins, whether it belongs to the tileset or to one of its tiles.
    for (pugi::xml_node child = tileset.first_child(); child; child = child.next_sibling())
    {
        const std::string_view name = child.name();
        if (child.type() != pugi::node_element)
        {
            continue;
        }
        if (name == "image")
        {
            ReadImage(child, look.imageWidth, look.imageHeight, look.imageSource);
        }
        else if (name == "tile")
        {
            ReadImage(child.child("image"), look.imageWidth, look.imageHeight, look.imageSource);
            const std::optional<uint8_t> surface = TileSurfaceEntry(child);
            if (surface)
            {
                look.tileSurfaces.emplace_back(child.attribute("id").as_llong(-1), *surface);
            }
        }
    }
    return look;
}

// Fills or creates the target's tileset entry of the first gid from what its element held.
void PlaceTileset(const TilesetLook &look, int32_t firstGid, const std::string &folder, TiledMap &target)
{
    const uint16_t key = static_cast<uint16_t>(firstGid);
    TilesetInfo &entry = target.tilesets[key];
    // A second tileset of the same first gid brings its own picture. A tileset without one
    // has nothing to load.
    const std::string label =
        "Map tileset " + std::to_string(key) + (look.name.empty() ? "" : " " + ShortQuoted(look.name));
    entry.texture = look.imageSource.empty()
                        ? Texture2D{}
                        : MapPicture(ResolvePath(folder, look.imageSource), label, target);
    entry.firstGid = key;
    const size_t tilesBefore = entry.tiles.size();
    AppendTileRectangles(entry, look.tileWidth, look.tileHeight, look.spacing, look.margin, look.imageWidth,
                         look.imageHeight);
    if (look.tileSurfaces.empty() && entry.tileSurfaces.empty())
    {
        return;
    }
    // Tile i of this tileset element is entry i after the tiles an earlier one of the same first
    // gid cut; a tile id past the tiles cut names no tile the map can draw.
    entry.tileSurfaces.resize(entry.tiles.size(), tileWithoutSurface);
    for (const auto &[id, surface] : look.tileSurfaces)
    {
        if (id >= 0 && static_cast<uint64_t>(id) < entry.tiles.size() - tilesBefore)
        {
            entry.tileSurfaces[tilesBefore + static_cast<size_t>(id)] = surface;
        }
    }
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
    tellMessage = std::move(tell);
    return SeamGuard([] { tellMessage = nullptr; });
}

MapReadHooks WithReaderSeams(MapReadHooks given)
{
    if (textureLoader)
    {
        given.loadPicture = [loader = textureLoader](const std::string &path, uint64_t)
        {
            PictureLoad load;
            load.texture = loader(path);
            return load;
        };
    }
    if (tellMessage)
    {
        given.tell = tellMessage;
    }
    return given;
}

std::string MapFolder(const std::string &path)
{
    const bool rooted = path.size() > 1 && path[1] == ':';
    const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
    const std::string prefix = rooted || absolute ? "" : "./";
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
    {
        return prefix;
    }
    if (slash == 0)
    {
        return path.substr(0, 1);
    }
    return prefix + path.substr(0, slash);
}

std::string MapFailureWithoutPictures(const std::string &path, XmlFile *keptFile, MapSurfaces *surfaces)
{
    // The map being raced, if any, is put aside and back untouched: maps are checked while the
    // title screen shows, with the last race's map still loaded.
    TiledMap loaded;
    std::swap(loaded, tiledMap);
    const MapLoad load = ReadMapFile(path, {}, keptFile);
    if (surfaces != nullptr)
    {
        *surfaces = std::move(tiledMap.surfaces);
    }
    ClearMap();
    std::swap(loaded, tiledMap);
    return load.failure;
}

MapLoad ReadMapFile(const std::string &path, const MapReadHooks &given, XmlFile *keptFile)
{
    hooks = given;
    ClearMap();
    budget = {};
    MapLoad outcome;
    bool mapParsed = false;
    // Out of memory is the one exception the reader expects (a map as large as the budget
    // allows, on a machine short of memory); it fails the load instead of the program.
    try
    {
        XmlFile ownFile;
        XmlFile &mapFile = keptFile != nullptr ? *keptFile : ownFile;
        const pugi::xml_parse_result parsed = LoadXmlFile("", path, mapFile, budget.xml);
        mapParsed = parsed.status == pugi::status_ok;
        const pugi::xml_node map = mapFile.document.child("map");
        if (!mapParsed)
        {
            TellUnread(path, mapFile);
            outcome.failure = XmlFileFailure("the file", parsed, mapFile);
            // What pugixml parsed before the XML went wrong is no map to keep.
            mapFile.document.reset();
        }
        else if (!map)
        {
            outcome.failure = "no map element, so not a Tiled map";
        }
        // Separate tilesets and pictures are looked up in the map's own folder.
        else if (ReadMap(map, MapFolder(path), tiledMap))
        {
            outcome.loaded = true;
        }
        else
        {
            outcome.failure = budget.failure;
        }
        ReleaseUnheldPictures(tiledMap);
    }
    catch (const std::bad_alloc &)
    {
        outcome.failure = "out of memory";
    }
    catch (const std::length_error &)
    {
        outcome.failure = "out of memory";
    }
    if (outcome.failure == "out of memory")
    {
        // What is left is not worth keeping, and memory is short.
        EmptyMap(Release);
        // A parse that ran out of memory left part of a document.
        if (keptFile != nullptr && !mapParsed)
        {
            keptFile->document.reset();
        }
    }
    outcome.picturesLeftOut = std::move(budget.picturesLeftOut);
    budget.picturesLeftOut.clear();
    if (!outcome.loaded)
    {
        Tell("Map " + path + " not loaded: " + outcome.failure);
    }
    hooks = {};
    return outcome;
}

pugi::xml_parse_result LoadXmlFile(const std::string &folder, const std::string &name, XmlFile &file)
{
    XmlBudget whole;
    return LoadXmlFile(folder, name, file, whole);
}

pugi::xml_parse_result LoadXmlFile(const std::string &folder, const std::string &name, XmlFile &file,
                                   XmlBudget &xmlBudget)
{
    const std::string path = ResolvePath(folder, name);
    const std::string pastBudget = "is too large to read: a map's files may take " +
                                   std::to_string(maxMapXmlBytes >> 20) + " MiB together, text and parsing";
    pugi::xml_parse_result failed;
    failed.status = pugi::status_file_not_found;
    if (xmlBudget.bytesLeft < minXmlFileBytes)
    {
        file.readFailure = pastBudget;
        return failed;
    }
    std::string served;
    FileBytes fromDisk;
    std::string failure;
    bool read = false;
    if (fileTextReader)
    {
        read = fileTextReader(path, served);
        failure = "cannot be read";
        if (read && served.size() > xmlBudget.bytesLeft)
        {
            read = false;
            failure = pastBudget;
        }
    }
    else
    {
        read = ReadRegularFile(path, xmlBudget.bytesLeft, fromDisk, failure);
        if (!read && IsTooLargeReason(failure))
        {
            failure = pastBudget;
        }
    }
    if (!read)
    {
        file.readFailure = failure;
        return failed;
    }
    // The document lets go of the old text before it is replaced.
    file.document.reset();
    file.servedText = std::move(served);
    file.readText = std::move(fromDisk);
    file.readFailure.clear();
    char *text = file.servedText.data();
    size_t size = file.servedText.size();
    if (file.readText.data)
    {
        // As when raylib read the files, a file's text ends at its first zero byte; a served
        // text is taken whole.
        text = file.readText.data.get();
        const void *zero = std::memchr(text, '\0', file.readText.size);
        size = zero != nullptr ? static_cast<size_t>(static_cast<const char *>(zero) - text)
                               : file.readText.size;
    }
    const size_t textBytes = file.servedText.size() + file.readText.size;
    const AllowedParse parse = ParseInPlaceWithin(file.document, text, size, xmlBudget.bytesLeft - textBytes);
    file.charged = std::max(textBytes + parse.used, minXmlFileBytes);
    xmlBudget.bytesLeft -= std::min(file.charged, xmlBudget.bytesLeft);
    if (parse.pastAllowance)
    {
        // Nothing of a document cut short is worth keeping, and its text goes with it.
        file.document.reset();
        file.servedText = {};
        file.readText = {};
        file.readFailure = pastBudget;
        return failed;
    }
    if (parse.result.status == pugi::status_out_of_memory)
    {
        throw std::bad_alloc();
    }
    return parse.result;
}

std::string XmlFileFailure(const std::string &subject, const pugi::xml_parse_result &parsed,
                           const XmlFile &file)
{
    if (parsed.status == pugi::status_file_not_found)
    {
        return subject + " " + (file.readFailure.empty() ? "cannot be read" : file.readFailure);
    }
    return subject + " is not XML: " + parsed.description() + " at byte " + std::to_string(parsed.offset);
}

bool ReadMap(pugi::xml_node map, const std::string &folder, TiledMap &target)
{
    const std::string orientation = map.attribute("orientation").value();
    if (orientation != "orthogonal")
    {
        budget.failure =
            "the map's orientation is " + ShortQuoted(orientation) + "; the game reads only orthogonal maps";
        return false;
    }
    const int32_t width = map.attribute("width").as_int();
    const int32_t height = map.attribute("height").as_int();
    const int32_t tileWidth = map.attribute("tilewidth").as_int();
    const int32_t tileHeight = map.attribute("tileheight").as_int();
    // Each separate tileset file is read and parsed once, the first time a tileset names it, and
    // only what the reader takes from it is kept: its document goes at once.
    std::map<std::string, TilesetLook> separateLooks;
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
            auto look = separateLooks.find(source);
            if (look == separateLooks.end())
            {
                XmlFile separate;
                const pugi::xml_parse_result parsed = LoadXmlFile(folder, source, separate, budget.xml);
                if (parsed.status != pugi::status_ok)
                {
                    TellUnread(ResolvePath(folder, source), separate);
                    budget.failure = XmlFileFailure("its tileset file " + Shown(ResolvePath(folder, source)),
                                                    parsed, separate);
                    return false;
                }
                look =
                    separateLooks.emplace(source, ReadTilesetLook(separate.document.child("tileset"))).first;
            }
            // The map's element decides the first gid, whatever the separate file says; its
            // picture is looked up in the map's folder, not in the tileset file's.
            PlaceTileset(look->second, firstGid, folder, target);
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
    if (target.tilesets.empty())
    {
        budget.failure = "it holds no tileset";
        return false;
    }
    FindMapSurfaces(target, width, height, static_cast<float>(tileWidth), static_cast<float>(tileHeight),
                    NamedSurface(PropertyValue(map, surfaceProperty)),
                    NamedSurface(PropertyValue(map, outsideProperty)));
    return true;
}

bool ReadTileset(pugi::xml_node tileset, int32_t firstGid, const std::string &folder, TiledMap &target)
{
    PlaceTileset(ReadTilesetLook(tileset), firstGid, folder, target);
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
    // The room the decoders made costs the budget, whether cells came to fill it or not, and
    // so does decoding, whether the cells are kept or not: so the memory and the work of a
    // whole load stay bounded, whatever sizes its data claims.
    const size_t allocated = tileLayer.cells.capacity();
    budget.cellsLeft -= std::min(std::max(decoding.decoded, allocated), budget.cellsLeft);
    // The decoders may make room for more cells than came; when far fewer came, the room they
    // left is given back.
    if (tileLayer.cells.capacity() - tileLayer.cells.size() > tileLayer.cells.size())
    {
        tileLayer.cells.shrink_to_fit();
    }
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
