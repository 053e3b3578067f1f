/*
 * Compares how Tiled and the game would each treat one tileset's XML, and appends a sentence to a
 * shared list for each difference worth telling a map author. The picture checks first settle
 * which image element the reader ends up with, then go through its path, the header read for it,
 * its declared size against the tile grid, and its transparent colour. The surface check and the
 * tile count work from the XML alone and can be called in any order. The grid arithmetic is
 * shared, so the count given for Tiled and the partial tile warning agree on what a whole tile is.
 */
#include "mapcheck/tileset_warnings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "tiled/map_surfaces.h"
#include "tiled/tmx_objects.h"
#include "tiled/tmx_reader.h"

namespace RayTiled
{

namespace
{

// A path with its "." and ".." pieces resolved as far as they go.
std::string Normalized(const std::string &path)
{
    // The leading slash only yields an empty piece, which the loop drops, so it is remembered here
    // and put back when joining.
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> kept;
    for (const std::string &piece : SplitText(path, '/'))
    {
        if (piece.empty() || piece == ".")
        {
            continue;
        }
        // A ".." cancels the folder kept before it, so "tilesets/../img/a.png" becomes
        // "img/a.png". With nothing to cancel, or only another "..", it is kept, so "../../a.png"
        // stays as it is.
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
int64_t WholeTilesAlong(int64_t size, int64_t tile, int64_t margin, int64_t spacing)
{
    // The last tile needs no spacing after it, so one spacing is added before dividing: 100 pixels
    // with tiles of 32 and spacing 2 give 102 / 34 = 3. The maximum covers margins wider than the
    // picture.
    return std::max<int64_t>(0, (size - 2 * margin + spacing) / (tile + spacing));
}

// Tiles along one side as the game cuts them: every tile that starts inside counts.
int64_t GameTilesAlong(int64_t size, int64_t tile, int64_t margin, int64_t spacing)
{
    const int64_t area = size - 2 * margin;
    // Rounds up, where WholeTilesAlong rounds down: 100 pixels of 32-pixel tiles without spacing
    // give 131 / 32 = 4 against 3. Pixels that are merely trailing spacing start no tile: with
    // spacing 2, 102 pixels still give 3 and 103 give 4.
    return area <= 0 ? 0 : (area + tile + spacing - 1) / (tile + spacing);
}

// The tile grid of a tileset, in whole pixels; false for sizes no editor would write.
bool ReadGrid(pugi::xml_node tileset, int64_t &tw, int64_t &th, int64_t &margin, int64_t &spacing)
{
    const float tileWidth = tileset.attribute("tilewidth").as_float();
    const float tileHeight = tileset.attribute("tileheight").as_float();
    spacing = tileset.attribute("spacing").as_int();
    margin = tileset.attribute("margin").as_int();
    // The range is tested in negated form so that a NaN fails it too. A tile of at least 1 with no
    // negative spacing keeps the divisor of the tile counts above zero. On failure margin and
    // spacing are already written, while tw and th are untouched.
    if (!(tileWidth >= 1.0f && tileWidth < 1.0e9f && tileHeight >= 1.0f && tileHeight < 1.0e9f) ||
        spacing < 0 || margin < 0)
    {
        return false;
    }
    // Fractions are cut off, so a width of 16.5 counts as 16.
    tw = static_cast<int64_t>(tileWidth);
    th = static_cast<int64_t>(tileHeight);
    return true;
}

// A tile that Tiled leaves out at the right or bottom edge of the picture.
void AddPartialTileWarning(const TilesetPlace &place, int32_t width, int32_t height,
                           std::vector<std::string> &warnings)
{
    int64_t tw = 0;
    int64_t th = 0;
    int64_t margin = 0;
    int64_t spacing = 0;
    if (!ReadGrid(place.tileset, tw, th, margin, spacing))
    {
        return;
    }
    const int64_t tiledColumns = WholeTilesAlong(width, tw, margin, spacing);
    const int64_t gameColumns = GameTilesAlong(width, tw, margin, spacing);
    const int64_t tiledRows = WholeTilesAlong(height, th, margin, spacing);
    const int64_t gameRows = GameTilesAlong(height, th, margin, spacing);
    std::string picture = "its " + std::to_string(width) + " x " + std::to_string(height) +
                          " picture is not a whole number of " + std::to_string(tw) + " x " +
                          std::to_string(th) + " tiles";
    if (margin != 0 || spacing != 0)
    {
        picture += " (margin " + std::to_string(margin) + ", spacing " + std::to_string(spacing) + ")";
    }
    // An extra column matters more than an extra row, so it is reported first and alone. A 100 x
    // 64 picture of 32-pixel tiles has rows of 3 in Tiled and 4 in the game, so tile 3 starts
    // Tiled's second row but is the game's partial tile. An extra row at the bottom only adds
    // tiles after the others and moves none.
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

// "a PNG", "an HDR": the article as the letters of a format's name are spoken.
std::string WithArticle(const std::string &format)
{
    // Only capital letters are matched, and U is left out because its name starts with a consonant
    // sound.
    const bool vowelSound =
        !format.empty() && std::string_view("AEFHILMNORSX").find(format[0]) != std::string_view::npos;
    return (vowelSound ? "an " : "a ") + format;
}

// What keeps the game from reading the picture, when something does.
void AddPictureWarning(const std::string &label, const std::string &source, const PictureHeader &picture,
                       std::vector<std::string> &warnings)
{
    const std::string picturePart = label + ": its picture " + source;
    const std::string readable = gameFormats;
    switch (picture.verdict)
    {
        case PictureVerdict::Readable:
            return;
        case PictureVerdict::Unreadable:
            warnings.push_back(picturePart + " could not be read" +
                               (picture.reason.empty() ? "" : ": " + picture.reason));
            return;
        case PictureVerdict::OtherFormat:
            warnings.push_back(picturePart + " is " + WithArticle(picture.format) +
                               " picture, which the game cannot read; it reads " + readable + " pictures");
            return;
        case PictureVerdict::OtherExtension:
        {
            std::string text =
                picturePart +
                (picture.extension.empty() ? " has no extension" : " ends in \"" + picture.extension + "\"");
            // The bytes can show a format the game reads even though the name hides it. A PNG
            // named "tiles.Png" is told that the game knows it only by ".png" or ".PNG", which is
            // more use than the general list.
            if (IsGameFormat(picture.format))
            {
                std::string lower;
                for (const char c : picture.format)
                {
                    // std::tolower is undefined for negative values, which a plain char can hold,
                    // hence the cast.
                    lower += char(std::tolower(static_cast<unsigned char>(c)));
                }
                text += "; the game knows " + WithArticle(picture.format) + " picture only by \"." + lower +
                        "\" or \"." + picture.format + "\"";
            }
            else
            {
                text += "; the game reads only " + readable + " pictures, by their extensions";
            }
            warnings.push_back(text);
            return;
        }
    }
}

// A tileset of a picture for each tile: the reader keeps one picture for the whole tileset.
void AddCollectionWarning(const TilesetPlace &place, const std::string &source,
                          std::vector<std::string> &warnings)
{
    size_t pictures = 0;
    for (pugi::xml_node child = place.tileset.first_child(); child; child = child.next_sibling())
    {
        const std::string_view name = child.name();
        // A tile counts once, by its first image. An ordinary tileset with a single image of its
        // own therefore reaches 1 and gets no warning.
        pictures += (name == "image" || (name == "tile" && child.child("image"))) ? 1 : 0;
    }
    if (pictures > 1)
    {
        warnings.push_back(place.label + ": it is a collection of " + std::to_string(pictures) +
                           " pictures, one for each tile; the game keeps only the last, " + source +
                           ", and cuts every tile of the tileset from it");
    }
}

} // namespace

// Counts the tiles whose surface value SurfaceNamed rejects, but quotes only the first, so a
// tileset with hundreds of them still adds a single sentence. Tiles without a surface property are
// passed over.
void AddSurfaceWarnings(const TilesetPlace &place, std::vector<std::string> &warnings)
{
    size_t unknown = 0;
    std::string firstTile;
    std::string firstValue;
    for (pugi::xml_node tile : place.tileset.children("tile"))
    {
        for (pugi::xml_node property : tile.child("properties").children("property"))
        {
            if (std::string_view(property.attribute("name").value()) != surfaceProperty)
            {
                continue;
            }
            // A property's value may stand in its attribute or, as Tiled writes text of several
            // lines, as the element's content.
            const std::string value =
                property.attribute("value") ? property.attribute("value").value() : property.text().get();
            // The counter moves only when the name is unknown, and its old value of 0 marks the
            // first such tile, whose id and value are kept for the message.
            if (!SurfaceNamed(value) && unknown++ == 0)
            {
                firstTile = tile.attribute("id").value();
                firstValue = value;
            }
            // Only the first surface property of a tile is judged, so no tile is counted twice.
            break;
        }
    }
    if (unknown == 0)
    {
        return;
    }
    constexpr size_t shown = 32;
    const std::string quoted =
        "\"" + firstValue.substr(0, shown) + (firstValue.size() > shown ? "...\"" : "\"");
    // The names are spelled out by hand, so this text must be kept in step with what SurfaceNamed
    // accepts.
    const std::string known = "the game does not know (road, grass, sand, ice or wall)";
    if (unknown == 1)
    {
        warnings.push_back(place.label + ": tile " + firstTile + " has the surface " + quoted + ", which " +
                           known + "; it drives over the tile as over one without a surface");
        return;
    }
    warnings.push_back(place.label + ": " + std::to_string(unknown) + " tiles have surfaces " + known + ", " +
                       quoted + " of tile " + firstTile +
                       " the first; it drives over them as over tiles without a surface");
}

// Picks the image, lets ReadImage turn it into the size and path the game uses, and runs the
// checks on those. One tileset can earn several warnings, since most checks do not stop the later
// ones. Without a usable image nothing is appended.
void AddTilesetWarnings(const TilesetPlace &place, const PictureHeaders &pictures,
                        std::vector<std::string> &warnings)
{
    // The picture the reader takes: the last image met, the tileset's own or a tile's.
    pugi::xml_node image;
    for (pugi::xml_node child = place.tileset.first_child(); child; child = child.next_sibling())
    {
        const std::string_view name = child.name();
        if (name == "image")
        {
            // Each image met replaces the one before, in document order, so a tile's image after
            // the tileset's own wins.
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
    AddCollectionWarning(place, source, warnings);

    const std::string written = image.attribute("source").value();
    // Tiled resolves the written path against the file that holds the tileset, so the folder of a
    // separate file goes in front. Both sides are then normalized, so that spellings such as
    // "tilesets/../a.png" and "a.png" do not count as different.
    const std::string tiledPath = place.fileFolder.empty() ? written : place.fileFolder + "/" + written;
    const bool absolute = !written.empty() && written[0] == '/';
    if (absolute || Normalized(tiledPath) != Normalized(source))
    {
        warnings.push_back(place.label + ": Tiled takes its picture from " + Normalized(tiledPath) +
                           ", the game looks for " + source + " in the map's folder");
    }
    // This has to be spelled exactly as the reader asked for the picture, because the lookup
    // compares plain strings; normalizing it could miss the entry.
    const std::string loadedPath = place.mapFolder.empty() ? source : place.mapFolder + "/" + source;
    const auto found = pictures.find(loadedPath);
    // Null when there is no header under that path. The checks that need the header are then
    // skipped, while those on the declared values still run.
    const PictureHeader *picture = found == pictures.end() ? nullptr : &found->second;
    if (picture != nullptr)
    {
        AddPictureWarning(place.label, source, *picture, warnings);
    }
    if (!image.attribute("width") || !image.attribute("height") || width <= 0 || height <= 0)
    {
        warnings.push_back(place.label +
                           ": its image has no width or height, so the game cuts no tiles from it");
    }
    else
    {
        // The header's size means something only when the verdict is Readable; otherwise it may
        // still be 0 x 0 and would be reported as a mismatch.
        if (picture != nullptr && picture->verdict == PictureVerdict::Readable &&
            (picture->width != width || picture->height != height))
        {
            warnings.push_back(place.label + ": its image is declared " + std::to_string(width) + " x " +
                               std::to_string(height) + " but its picture " + source + " is " +
                               std::to_string(picture->width) + " x " + std::to_string(picture->height) +
                               "; the game cuts its tiles by the declared size, Tiled by the picture's");
        }
        // The declared size is passed, not the header's, because that is what the game cuts by.
        AddPartialTileWarning(place, width, height, warnings);
    }
    const std::string transparent = image.attribute("trans").value();
    if (!transparent.empty())
    {
        warnings.push_back(place.label + ": its picture has the transparent colour #" + transparent +
                           ", which the game draws as it is");
    }
}

// A direct image of the tileset decides the count even if tiles carry images too. Without one the
// ids decide, gaps included: tiles 0, 1 and 5 give 6, and no tile with an image gives 0.
int64_t TiledTileCount(pugi::xml_node tileset)
{
    pugi::xml_node image;
    int64_t highestId = -1;
    for (pugi::xml_node child = tileset.first_child(); child; child = child.next_sibling())
    {
        const std::string_view name = child.name();
        if (name == "image")
        {
            image = child;
        }
        else if (name == "tile" && child.child("image"))
        {
            highestId = std::max<int64_t>(highestId, child.attribute("id").as_int());
        }
    }
    if (!image)
    {
        return highestId + 1;
    }
    int64_t tw = 0;
    int64_t th = 0;
    int64_t margin = 0;
    int64_t spacing = 0;
    // A grid that cannot be used counts as no tiles, which also keeps the divisions below from
    // running on a zero tile size.
    if (!ReadGrid(tileset, tw, th, margin, spacing))
    {
        return 0;
    }
    // A missing width or height reads as 0 and makes the product 0. A declared 100 x 64 with
    // 32-pixel tiles gives 3 * 2 = 6, leaving out the partial column.
    return WholeTilesAlong(image.attribute("width").as_int(), tw, margin, spacing) *
           WholeTilesAlong(image.attribute("height").as_int(), th, margin, spacing);
}

} // namespace RayTiled
