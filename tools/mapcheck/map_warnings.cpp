#include "mapcheck/map_warnings.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "mapcheck/tileset_warnings.h"
#include "raylib.h"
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

std::string LayerLabel(const char *kind, pugi::xml_node layer)
{
    return std::string(kind) + " " + layer.attribute("id").value() + " " +
           Quoted(layer.attribute("name").value());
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
        if (object.attribute("template"))
        {
            firstTemplated = templated++ == 0 ? object.attribute("name").value() : firstTemplated;
        }
        if (object.attribute("class"))
        {
            firstClassed = classed++ == 0 ? object.attribute("name").value() : firstClassed;
        }
    }
    if (templated > 0)
    {
        warnings.push_back(label + ": " + CountOf(templated, "object") + " made from a template, the first " +
                           Quoted(firstTemplated) + "; the game reads none of what the template gives them");
    }
    if (classed > 0)
    {
        warnings.push_back(label + ": " + CountOf(classed, "object") + " with a class attribute, the first " +
                           Quoted(firstClassed) + "; the game reads an object's type from \"type\" only");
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

struct TilesetSeen
{
    uint16_t key; // the first gid as the reader keys it
    std::string label;
};

// Gids that more than one tileset claims: the game takes each from the tileset of the lowest
// first gid, and a second tileset of the same first gid only adds its tiles to the first's.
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
        if (lower.key + tiles > upper.key)
        {
            warnings.push_back(lower.label + " and " + upper.label + " overlap: the " +
                               std::to_string(tiles) +
                               " tiles of the first run past the first gid of the second");
        }
    }
}

std::string FolderOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

} // namespace

std::vector<std::string> MapWarnings(const std::string &path, const TiledMap &map,
                                     const std::set<std::string> &unreadablePictures)
{
    std::vector<std::string> warnings;
    XmlFile file;
    if (LoadXmlFile("", path, file).status != pugi::status_ok)
    {
        return warnings;
    }
    const pugi::xml_node root = file.document.child("map");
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

    // The reader's folder and its tile layers, one for each layer element in order.
    const std::string folder = GetDirectoryPath(path.c_str());
    std::vector<const TileLayer *> tileLayers;
    for (const auto &layer : map.layers)
    {
        if (layer->type == LayerType::Tile)
        {
            tileLayers.push_back(static_cast<const TileLayer *>(layer.get()));
        }
    }
    size_t tileLayerIndex = 0;
    // Separate tileset files read once each, kept while their elements are looked at.
    std::map<std::string, std::unique_ptr<XmlFile>> separateFiles;
    std::vector<TilesetSeen> tilesets;

    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
    {
        const std::string_view name = child.name();
        if (name == "tileset")
        {
            const int32_t firstGid = child.attribute("firstgid").as_int();
            const std::string source = child.attribute("source").value();
            TilesetPlace place = {child, "", "", folder};
            if (!source.empty())
            {
                std::unique_ptr<XmlFile> &separate = separateFiles[source];
                if (!separate)
                {
                    separate = std::make_unique<XmlFile>();
                    LoadXmlFile(folder, source, *separate);
                }
                place.tileset = separate->document.child("tileset");
                place.fileFolder = FolderOf(source);
            }
            const std::string tilesetName = place.tileset.attribute("name").value();
            place.label = "tileset " + Quoted(tilesetName.empty() ? source : tilesetName) + " (first gid " +
                          std::to_string(firstGid) + ")";
            if (place.tileset)
            {
                AddTilesetWarnings(place, unreadablePictures, warnings);
            }
            tilesets.push_back({static_cast<uint16_t>(firstGid), place.label});
        }
        else if (name == "layer")
        {
            const std::string label = LayerLabel("layer", child);
            AddLayerLookWarnings(label, child, false, warnings);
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
