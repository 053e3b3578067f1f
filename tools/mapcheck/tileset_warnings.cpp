#include "mapcheck/tileset_warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "tiled/tmx_objects.h"
#include "tiled/tmx_reader.h"

namespace RayTiled
{

namespace
{

// A path with its "." and ".." pieces resolved as far as they go.
std::string Normalized(const std::string &path)
{
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> kept;
    for (const std::string &piece : SplitText(path, '/'))
    {
        if (piece.empty() || piece == ".")
        {
            continue;
        }
        if (piece == ".." && !kept.empty() && kept.back() != "..")
        {
            kept.pop_back();
            continue;
        }
        kept.push_back(piece);
    }
    std::string joined = absolute ? "/" : "";
    for (size_t i = 0; i < kept.size(); i++)
    {
        joined += (i > 0 ? "/" : "") + kept[i];
    }
    return joined;
}

// Tiles along one side of a picture as Tiled counts them: whole tiles only.
int64_t TiledTileCount(int64_t size, int64_t tile, int64_t margin, int64_t spacing)
{
    return std::max<int64_t>(0, (size - 2 * margin + spacing) / (tile + spacing));
}

// Tiles along one side as the game cuts them: every tile that starts inside counts.
int64_t GameTileCount(int64_t size, int64_t tile, int64_t margin, int64_t spacing)
{
    const int64_t area = size - 2 * margin;
    return area <= 0 ? 0 : (area + tile + spacing - 1) / (tile + spacing);
}

// A tile that Tiled leaves out at the right or bottom edge of the picture.
void AddPartialTileWarning(const TilesetPlace &place, int32_t width, int32_t height,
                           std::vector<std::string> &warnings)
{
    const float tileWidth = place.tileset.attribute("tilewidth").as_float();
    const float tileHeight = place.tileset.attribute("tileheight").as_float();
    const int64_t spacing = place.tileset.attribute("spacing").as_int();
    const int64_t margin = place.tileset.attribute("margin").as_int();
    if (!(tileWidth >= 1.0f && tileWidth < 1.0e9f && tileHeight >= 1.0f && tileHeight < 1.0e9f) ||
        spacing < 0 || margin < 0)
    {
        return;
    }
    const int64_t tw = static_cast<int64_t>(tileWidth);
    const int64_t th = static_cast<int64_t>(tileHeight);
    const int64_t tiledColumns = TiledTileCount(width, tw, margin, spacing);
    const int64_t gameColumns = GameTileCount(width, tw, margin, spacing);
    const int64_t tiledRows = TiledTileCount(height, th, margin, spacing);
    const int64_t gameRows = GameTileCount(height, th, margin, spacing);
    std::string picture = "its " + std::to_string(width) + " x " + std::to_string(height) +
                          " picture is not a whole number of " + std::to_string(tw) + " x " +
                          std::to_string(th) + " tiles";
    if (margin != 0 || spacing != 0)
    {
        picture += " (margin " + std::to_string(margin) + ", spacing " + std::to_string(spacing) + ")";
    }
    if (gameColumns > tiledColumns)
    {
        warnings.push_back(place.label + ": " + picture +
                           " across; the game counts the partial tile, so its rows hold " +
                           std::to_string(gameColumns) + " tiles where Tiled's hold " +
                           std::to_string(tiledColumns) + " and later tiles shift");
    }
    else if (gameRows > tiledRows)
    {
        warnings.push_back(place.label + ": " + picture +
                           " down; the game counts a partial row of tiles at the "
                           "bottom that Tiled leaves out");
    }
}

} // namespace

void AddTilesetWarnings(const TilesetPlace &place, const std::set<std::string> &unreadablePictures,
                        std::vector<std::string> &warnings)
{
    // The picture the reader takes: the last image met, the tileset's own or a tile's.
    pugi::xml_node image;
    for (pugi::xml_node child = place.tileset.first_child(); child; child = child.next_sibling())
    {
        const std::string_view name = child.name();
        if (name == "image")
        {
            image = child;
        }
        else if (name == "tile" && child.child("image"))
        {
            image = child.child("image");
        }
    }
    int32_t width = 0;
    int32_t height = 0;
    std::string source;
    if (!ReadImage(image, width, height, source))
    {
        return;
    }

    const std::string written = image.attribute("source").value();
    const std::string tiledPath = place.fileFolder.empty() ? written : place.fileFolder + "/" + written;
    const bool absolute = !written.empty() && written[0] == '/';
    if (absolute || Normalized(tiledPath) != Normalized(source))
    {
        warnings.push_back(place.label + ": Tiled takes its picture from " + Normalized(tiledPath) +
                           ", the game looks for " + source + " in the map's folder");
    }
    const std::string loadedPath = place.mapFolder.empty() ? source : place.mapFolder + "/" + source;
    if (unreadablePictures.count(loadedPath) != 0)
    {
        warnings.push_back(place.label + ": its picture " + source + " could not be read");
    }
    if (!image.attribute("width") || !image.attribute("height") || width <= 0 || height <= 0)
    {
        warnings.push_back(place.label +
                           ": its image has no width or height, so the game cuts no tiles from it");
    }
    else
    {
        AddPartialTileWarning(place, width, height, warnings);
    }
    const std::string transparent = image.attribute("trans").value();
    if (!transparent.empty())
    {
        warnings.push_back(place.label + ": its picture has the transparent colour #" + transparent +
                           ", which the game draws as it is");
    }
}

} // namespace RayTiled
