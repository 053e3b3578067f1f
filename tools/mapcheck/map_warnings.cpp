#include "mapcheck/map_warnings.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "mapcheck/tileset_warnings.h"
#include "race/race_points.h"
#include "race/track_surface.h"
#include "tiled/map_surfaces.h"
#include "tiled/tmx_reader.h"

namespace RayTiled
{

namespace
{

// A name as a warning quotes it; a name of any length stays a short line.
std::string Quoted(const std::string &name)
{
    constexpr size_t shown = 32;
    return "\"" + name.substr(0, shown) + (name.size() > shown ? "...\"" : "\"");
}

// "layer 3 \"road\"", or as much of that as the layer has.
std::string LayerLabel(const char *kind, pugi::xml_node layer)
{
    const std::string id = layer.attribute("id").value();
    const std::string name = layer.attribute("name").value();
    if (id.empty() && name.empty())
    {
        return std::string(kind) + " without an id or a name";
    }
    return std::string(kind) + (id.empty() ? "" : " " + id) + (name.empty() ? "" : " " + Quoted(name));
}

// An object by its name, or by its id when it has none.
std::string ObjectLabel(pugi::xml_node object)
{
    const std::string name = object.attribute("name").value();
    if (!name.empty())
    {
        return Quoted(name);
    }
    const std::string id = object.attribute("id").value();
    return id.empty() ? "object without an id or a name" : "object " + id;
}

// "1 cell", "2 cells".
std::string CountOf(size_t count, const char *thing)
{
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string NumberText(float value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
    {
        text.pop_back();
    }
    return text;
}

// The map's own surface and outside: a value the game does not know, and a map of walls.
void AddMapSurfaceWarnings(pugi::xml_node map, std::vector<std::string> &warnings)
{
    for (pugi::xml_node property : map.child("properties").children("property"))
    {
        const std::string name = property.attribute("name").value();
        if (name != surfaceProperty && name != outsideProperty)
        {
            continue;
        }
        const std::string value =
            property.attribute("value") ? property.attribute("value").value() : property.text().get();
        const std::optional<Surface> surface = SurfaceNamed(value);
        if (!surface)
        {
            warnings.push_back(
                "map: its property " + name + " is " + Quoted(value) +
                ", a surface the game does not know (road, grass, sand, ice or wall); it takes " +
                (name == surfaceProperty ? "road" : "the map's surface") + " instead");
        }
        else if (name == surfaceProperty && *surface == Surface::Wall)
        {
            warnings.push_back("map: its surface is wall, so the truck drives only on cells whose tiles give "
                               "another surface");
        }
    }
}

// Whether the truck can reach the point: some race position within the reach of it, turned some
// way, has the truck's centre off the walls.
bool ReachableOffWalls(const MapSurfaces &surfaces, Vector2 point)
{
    constexpr float step = 2.0f;
    for (float dy = -reachRadius + step / 2.0f; dy < reachRadius; dy += step)
    {
        for (float dx = -reachRadius + step / 2.0f; dx < reachRadius; dx += step)
        {
            if (dx * dx + dy * dy >= reachRadius * reachRadius)
            {
                continue;
            }
            for (float heading = 0.0f; heading < 360.0f; heading += 45.0f)
            {
                if (SurfaceUnderTruck(surfaces, {point.x + dx, point.y + dy}, heading) != Surface::Wall)
                {
                    return true;
                }
            }
        }
    }
    return false;
}

// What Tiled shows of a layer and the game leaves aside: it draws a hidden layer, fully opaque
// and where the map puts it.
void AddLayerLookWarnings(const std::string &label, pugi::xml_node layer, bool objects,
                          std::vector<std::string> &warnings)
{
    const pugi::xml_attribute visible = layer.attribute("visible");
    if (visible && visible.as_int() == 0)
    {
        warnings.push_back(label + " is hidden in Tiled; the game " +
                           (objects ? "reads its objects anyway" : "draws it anyway"));
    }
    const pugi::xml_attribute opacity = layer.attribute("opacity");
    if (opacity && opacity.as_float() != 1.0f)
    {
        warnings.push_back(label + " has the opacity " + opacity.value() + ", which the game ignores");
    }
    const float offsetX = layer.attribute("offsetx").as_float();
    const float offsetY = layer.attribute("offsety").as_float();
    if (offsetX != 0.0f || offsetY != 0.0f)
    {
        warnings.push_back(label + " is offset by (" + NumberText(offsetX) + ", " + NumberText(offsetY) +
                           "), which the game ignores");
    }
}

// Objects whose content the game does not find in the map: what a template gives them, and a
// type Tiled writes as "class".
void AddObjectWarnings(const std::string &label, pugi::xml_node group, std::vector<std::string> &warnings)
{
    size_t templated = 0;
    size_t classed = 0;
    std::string firstTemplated;
    std::string firstClassed;
    for (pugi::xml_node object : group.children("object"))
    {
        if (object.attribute("template") && templated++ == 0)
        {
            firstTemplated = ObjectLabel(object);
        }
        if (object.attribute("class") && classed++ == 0)
        {
            firstClassed = ObjectLabel(object);
        }
    }
    if (templated > 0)
    {
        warnings.push_back(label + ": " + CountOf(templated, "object") + " made from a template, the first " +
                           firstTemplated + "; the game reads none of what the template gives them");
    }
    if (classed > 0)
    {
        warnings.push_back(label + ": " + CountOf(classed, "object") + " with a class attribute, the first " +
                           firstClassed + "; the game reads an object's type from \"type\" only");
    }
}

void AddDiagonalFlipWarning(const std::string &label, const TileLayer &layer,
                            std::vector<std::string> &warnings)
{
    const size_t flipped =
        std::count_if(layer.cells.begin(), layer.cells.end(),
                      [](const TileCell &cell) { return (cell.flags & flipDiagonal) != 0; });
    if (flipped > 0)
    {
        warnings.push_back(label + ": " + CountOf(flipped, "cell") +
                           " flipped diagonally; the game turns such a cell -90 degrees about its corner, "
                           "while Tiled mirrors it across the diagonal");
    }
}

// Layer data the game reads no cells from, where Tiled shows cells: it reads CSV and base64 data
// only, the latter uncompressed or compressed as Tiled writes it.
void AddLayerDataWarning(const std::string &label, pugi::xml_node layer, std::vector<std::string> &warnings)
{
    const pugi::xml_node data = layer.child("data");
    const pugi::xml_attribute encoding = data.attribute("encoding");
    const std::string_view value = encoding.value();
    const std::string cause = "; the game reads only CSV and base64 data, so the layer gets no cells";
    if (!data || value == "csv")
    {
        return;
    }
    if (value == "base64")
    {
        const std::string compression = data.attribute("compression").value();
        if (!compression.empty() && compression != "zlib" && compression != "gzip" && compression != "zstd")
        {
            warnings.push_back(label + ": its data is compressed with " + Quoted(compression) +
                               "; the game reads only zlib, gzip and zstd, so the layer gets no cells");
        }
        return;
    }
    if (encoding)
    {
        warnings.push_back(label + ": its data has the encoding " + Quoted(std::string(value)) + cause);
    }
    else if (data.child("tile"))
    {
        warnings.push_back(label + ": its data is written as <tile> elements" + cause);
    }
    else if (data.first_child())
    {
        warnings.push_back(label + ": its data has no encoding" + cause);
    }
}

struct TilesetSeen
{
    uint16_t key; // the first gid as the reader keys it
    std::string label;
    int64_t tiledTiles; // the tiles Tiled shows of it
};

// "gid 7", "gids 7 to 10", "gids 3, 7 to 10 and 12": runs of gids, the first few of them.
std::string GidRunsText(const std::vector<std::pair<size_t, size_t>> &runs)
{
    constexpr size_t shownRuns = 4;
    std::string text = runs.size() == 1 && runs[0].first == runs[0].second ? "gid " : "gids ";
    for (size_t i = 0; i < runs.size() && i < shownRuns; i++)
    {
        const bool last = i + 1 == runs.size() || i + 1 == shownRuns;
        text += i == 0 ? "" : (last && runs.size() <= shownRuns ? " and " : ", ");
        text += std::to_string(runs[i].first);
        text += runs[i].first == runs[i].second ? "" : " to " + std::to_string(runs[i].second);
    }
    return runs.size() > shownRuns ? text + " and more" : text;
}

// Gids the game draws from the lower tileset's picture though they lie at or past the upper
// tileset's first gid, where Tiled never looks them up in the lower one. The renderer draws a
// gid from the tileset of the greatest first gid that holds it, so the lower keeps those that no
// tileset of a greater first gid, at most the gid, holds: going up the gids, the tilesets passed
// hold exactly the gids below the furthest end among them. Each of the lower's gids, and each
// tileset among them, is passed once: all the overlaps of a map take time in its tiles.
std::string DrawnFromLower(const TiledMap &map, uint16_t lowerKey, uint16_t upperKey, size_t lowerTiles)
{
    const size_t end = std::min(size_t(lowerKey) + lowerTiles, size_t(UINT16_MAX) + 1);
    auto next = map.tilesets.upper_bound(lowerKey);
    size_t heldBelow = 0;
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t gid = upperKey; gid < end; gid++)
    {
        for (; next != map.tilesets.end() && size_t(next->first) <= gid; ++next)
        {
            heldBelow = std::max(heldBelow, size_t(next->first) + next->second.tiles.size());
        }
        if (gid < heldBelow)
        {
            continue;
        }
        if (!runs.empty() && runs.back().second + 1 == gid)
        {
            runs.back().second = gid;
        }
        else
        {
            runs.push_back({gid, gid});
        }
    }
    if (runs.empty())
    {
        return "no gid is drawn from another picture than in Tiled";
    }
    const bool one = runs.size() == 1 && runs[0].first == runs[0].second;
    return "the game draws " + GidRunsText(runs) + " from the first's picture, where Tiled looks " +
           (one ? "it" : "them") + " up in a tileset of a greater first gid";
}

// Gids that more than one tileset claims. The game draws each from the tileset of the greatest
// first gid that holds it, as Tiled does; but a tileset that runs past the next one's first
// gid still holds whatever gids that one lacks, and a second tileset of the same first gid only
// adds its tiles to the first's.
void AddOverlapWarnings(std::vector<TilesetSeen> seen, const TiledMap &map,
                        std::vector<std::string> &warnings)
{
    std::stable_sort(seen.begin(), seen.end(),
                     [](const TilesetSeen &a, const TilesetSeen &b) { return a.key < b.key; });
    for (size_t i = 1; i < seen.size(); i++)
    {
        const TilesetSeen &lower = seen[i - 1];
        const TilesetSeen &upper = seen[i];
        if (lower.key == upper.key)
        {
            warnings.push_back(upper.label + " has the first gid of " + lower.label +
                               "; the game adds its tiles to that tileset's");
            continue;
        }
        const auto found = map.tilesets.find(lower.key);
        const size_t tiles = found == map.tilesets.end() ? 0 : found->second.tiles.size();
        if (lower.key + tiles <= upper.key)
        {
            continue;
        }
        std::string text = lower.label + " and " + upper.label + " overlap";
        if (lower.key + lower.tiledTiles <= upper.key)
        {
            text += " only because the game counts the first's partial tiles: it holds " +
                    std::to_string(tiles) + " tiles in the game, " + std::to_string(lower.tiledTiles) +
                    " in Tiled, which end before the first gid of the second";
        }
        else
        {
            text +=
                ": the " + std::to_string(tiles) + " tiles of the first run past the first gid of the second";
        }
        warnings.push_back(text + "; " + DrawnFromLower(map, lower.key, upper.key, tiles));
    }
}

std::string FolderOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

} // namespace

std::vector<std::string> CircuitSurfaceWarnings(const Circuit &circuit, const MapSurfaces &surfaces)
{
    std::vector<std::string> warnings;
    if (!surfaces.Any())
    {
        return warnings;
    }
    if (SurfaceUnderTruck(surfaces, circuit.start, circuit.startHeading) == Surface::Wall)
    {
        warnings.push_back("circuit: the start is on a wall, which the truck may only drive out of");
    }
    for (const CircuitCheckpoint &checkpoint : circuit.checkpoints)
    {
        if (!ReachableOffWalls(surfaces, checkpoint.position))
        {
            warnings.push_back("circuit: " + checkpoint.name +
                               " lies wholly inside walls, so the truck never reaches it");
        }
    }
    if (!ReachableOffWalls(surfaces, circuit.finish))
    {
        warnings.push_back("circuit: the finish lies wholly inside walls, so the truck never reaches it");
    }
    return warnings;
}

std::vector<std::string> MapWarnings(const std::string &path, const TiledMap &map,
                                     const PictureHeaders &pictures)
{
    XmlFile file;
    if (LoadXmlFile("", path, file).status != pugi::status_ok)
    {
        return {};
    }
    return MapWarnings(path, file, map, pictures);
}

std::vector<std::string> MapWarnings(const std::string &path, const XmlFile &mapFile, const TiledMap &map,
                                     const PictureHeaders &pictures)
{
    std::vector<std::string> warnings;
    const pugi::xml_node root = mapFile.document.child("map");
    if (!root)
    {
        return warnings;
    }
    const std::string orientation = root.attribute("orientation").value();
    if (orientation != "orthogonal")
    {
        warnings.push_back("map: its orientation is " + Quoted(orientation) +
                           "; the game reads only orthogonal maps");
    }
    if (root.attribute("infinite").as_int() != 0)
    {
        warnings.push_back("map: it is infinite; the game does not read the chunks its layers are kept in");
    }
    AddMapSurfaceWarnings(root, warnings);

    // The reader's folder and its tile layers, one for each layer element in order.
    const std::string folder = MapFolder(path);
    std::vector<const TileLayer *> tileLayers;
    for (const auto &layer : map.layers)
    {
        if (layer->type == LayerType::Tile)
        {
            tileLayers.push_back(static_cast<const TileLayer *>(layer.get()));
        }
    }
    size_t tileLayerIndex = 0;
    // Separate tileset files are read once each, within what the reader's load could still take
    // after the map's file, and only their warnings are kept, without the tileset's label: the
    // same for every tileset that names the file.
    struct SeparateTileset
    {
        std::string name;
        std::string fileFolder;
        std::vector<std::string> warningEnds;
        int64_t tiledTiles = 0;
    };
    std::map<std::string, SeparateTileset> separateFiles;
    XmlBudget xmlBudget;
    xmlBudget.bytesLeft -= std::min(mapFile.charged, xmlBudget.bytesLeft);
    std::vector<TilesetSeen> tilesets;

    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
    {
        const std::string_view name = child.name();
        if (name == "tileset")
        {
            const int32_t firstGid = child.attribute("firstgid").as_int();
            const std::string source = child.attribute("source").value();
            const auto labelOf = [&](const std::string &tilesetName)
            {
                return "tileset " + Quoted(tilesetName.empty() ? source : tilesetName) + " (first gid " +
                       std::to_string(firstGid) + ")";
            };
            if (source.empty())
            {
                const TilesetPlace place = {child, labelOf(child.attribute("name").value()), "", folder};
                AddTilesetWarnings(place, pictures, warnings);
                AddSurfaceWarnings(place, warnings);
                tilesets.push_back({static_cast<uint16_t>(firstGid), place.label, TiledTileCount(child)});
                continue;
            }
            auto separate = separateFiles.find(source);
            if (separate == separateFiles.end())
            {
                XmlFile file;
                LoadXmlFile(folder, source, file, xmlBudget);
                const pugi::xml_node tileset = file.document.child("tileset");
                SeparateTileset seen;
                seen.name = tileset.attribute("name").value();
                seen.fileFolder = FolderOf(source);
                if (tileset)
                {
                    AddTilesetWarnings({tileset, "", seen.fileFolder, folder}, pictures, seen.warningEnds);
                    AddSurfaceWarnings({tileset, "", seen.fileFolder, folder}, seen.warningEnds);
                }
                seen.tiledTiles = TiledTileCount(tileset);
                separate = separateFiles.emplace(source, std::move(seen)).first;
            }
            const std::string label = labelOf(separate->second.name);
            for (const std::string &end : separate->second.warningEnds)
            {
                warnings.push_back(label + end);
            }
            tilesets.push_back({static_cast<uint16_t>(firstGid), label, separate->second.tiledTiles});
        }
        else if (name == "layer")
        {
            const std::string label = LayerLabel("layer", child);
            AddLayerLookWarnings(label, child, false, warnings);
            AddLayerDataWarning(label, child, warnings);
            if (tileLayerIndex < tileLayers.size())
            {
                AddDiagonalFlipWarning(label, *tileLayers[tileLayerIndex++], warnings);
            }
        }
        else if (name == "objectgroup")
        {
            const std::string label = LayerLabel("object group", child);
            AddLayerLookWarnings(label, child, true, warnings);
            AddObjectWarnings(label, child, warnings);
        }
        else if (name == "group")
        {
            warnings.push_back(LayerLabel("group layer", child) +
                               ": the game skips group layers and every layer in them");
        }
        else if (name == "imagelayer")
        {
            warnings.push_back(LayerLabel("image layer", child) + ": the game skips image layers");
        }
    }
    AddOverlapWarnings(tilesets, map, warnings);

    if (warnings.size() > maxMapWarnings)
    {
        const size_t leftOut = warnings.size() - maxMapWarnings;
        warnings.resize(maxMapWarnings);
        warnings.push_back("and " + CountOf(leftOut, "more warning") + " left out");
    }
    return warnings;
}

} // namespace RayTiled
