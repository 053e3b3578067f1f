/*
 * Builds the JSON report by appending pieces to one string, with no tree of values in between.
 * AppendField leaves ", " behind its value, and CloseFields removes the last one just before a
 * brace closes, so a writer can add fields without knowing which comes last. MapReportJson walks
 * the global tiledMap, so the map has to be loaded into it beforehand. CircuitJson works from its
 * arguments, and its text reaches the report through extras.circuit, where it is pasted in as it
 * stands.
 */
#include "mapcheck/map_report.h"

#include <algorithm>
#include <array>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <type_traits>

#include "race/medals.h"
#include "tiled/map_model.h"

namespace RayTiled
{

namespace
{

// Writes the text as a quoted JSON string. Bytes from 0x20 up, other than the quote and the
// backslash, pass unchanged, so UTF-8 text stays UTF-8.
void AppendString(std::string &out, const std::string &text)
{
    out += '"';
    for (const char c : text)
    {
        switch (c)
        {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                // Where char is signed, a UTF-8 byte such as 0xC3 is -61; without the cast it
                // would be taken for a control character.
                if (static_cast<unsigned char>(c) < 0x20)
                {
                    char escaped[8];
                    std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                }
                else
                {
                    out += c;
                }
        }
    }
    out += '"';
}

// Whole values without a fraction; others as the shortest text that reads back to the same
// float. JSON has no infinities or NaN: those print as null.
void AppendNumber(std::string &out, float value)
{
    if (!std::isfinite(value))
    {
        out += "null";
        return;
    }
    char text[64];
    // The bound keeps the cast to long long within range: 12.0 prints as 12, while 12.5 and 1e20
    // go on to to_chars.
    if (value == std::trunc(value) && std::fabs(value) < 1.0e15f)
    {
        std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
        out += text;
        return;
    }
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
    // to_chars writes no terminating zero, so the end of the text has to come from result.ptr.
    out.append(text, result.ptr);
}

void AppendNumber(std::string &out, long long value)
{
    out += std::to_string(value);
}

// The key goes out unescaped, so it must hold no quote, backslash or control character.
void AppendKey(std::string &out, const char *key)
{
    out += '"';
    out += key;
    out += "\": ";
}

// Chooses the JSON form from the exact type of the value. A double matches none of the numeric
// branches and does not compile, so convert it to float first.
template <typename Value> void AppendField(std::string &out, const char *key, Value value)
{
    AppendKey(out, key);
    if constexpr (std::is_same_v<Value, float>)
    {
        AppendNumber(out, value);
    }
    else if constexpr (std::is_same_v<Value, bool>)
    {
        // Has to come before the integral branch: bool is an integral type too and would print as
        // 1 or 0.
        out += value ? "true" : "false";
    }
    else if constexpr (std::is_integral_v<Value>)
    {
        AppendNumber(out, static_cast<long long>(value));
    }
    else
    {
        AppendString(out, value);
    }
    out += ", ";
}

// Drops the ", " that the last field left.
void CloseFields(std::string &out)
{
    // An object without fields ends in "{" and stays as it is. A string value that itself ends in
    // ", " is not cut, because its closing quote follows it.
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, ", ") == 0)
    {
        out.resize(out.size() - 2);
    }
}

// The switch has no default, so a compiler can warn when a new kind lacks its case; a value
// outside the cases gives "unknown".
const char *ShapeName(ObjectKind kind)
{
    switch (kind)
    {
        case ObjectKind::Rect:
            return "rect";
        case ObjectKind::Ellipse:
            return "ellipse";
        case ObjectKind::Point:
            return "point";
        case ObjectKind::Polygon:
            return "polygon";
        case ObjectKind::Text:
            return "text";
    }
    return "unknown";
}

// Sums the cells up instead of listing them. Three cells, gid 5 flipped horizontally and
// vertically, gid 0 and gid 7 without flags, give cells 3, nonEmpty 2, gidSum 12, flipH 1, flipV 1
// and flipD 0.
void AppendTileLayer(std::string &out, const TileLayer &layer)
{
    long long nonEmpty = 0;
    long long gidSum = 0;
    long long flipH = 0;
    long long flipV = 0;
    long long flipD = 0;
    for (const TileCell &cell : layer.cells)
    {
        nonEmpty += cell.gid != 0;
        gidSum += cell.gid;
        flipH += (cell.flags & flipHorizontal) != 0;
        flipV += (cell.flags & flipVertical) != 0;
        flipD += (cell.flags & flipDiagonal) != 0;
    }
    out += '{';
    AppendField(out, "kind", std::string("tile"));
    AppendField(out, "id", layer.id);
    AppendField(out, "name", layer.name);
    AppendField(out, "width", layer.width);
    AppendField(out, "height", layer.height);
    AppendField(out, "tileWidth", layer.tileWidth);
    AppendField(out, "tileHeight", layer.tileHeight);
    AppendField(out, "cells", static_cast<long long>(layer.cells.size()));
    AppendField(out, "nonEmpty", nonEmpty);
    AppendField(out, "gidSum", gidSum);
    AppendField(out, "flipH", flipH);
    AppendField(out, "flipV", flipV);
    AppendField(out, "flipD", flipD);
    CloseFields(out);
    out += '}';
}

void AppendObject(std::string &out, const ObjectInfo &object)
{
    out += '{';
    AppendField(out, "id", object.id);
    AppendField(out, "shape", std::string(ShapeName(object.kind)));
    AppendField(out, "name", object.name);
    AppendField(out, "type", object.type);
    AppendField(out, "x", object.x);
    AppendField(out, "y", object.y);
    AppendField(out, "width", object.width);
    AppendField(out, "height", object.height);
    AppendField(out, "rotation", object.rotation);
    AppendField(out, "visible", object.visible);
    AppendField(out, "gid", object.gid);
    // The object's real class decides about the extra fields, not its kind, so a kind that
    // disagrees with the class cannot cause a bad cast.
    if (const auto *polygon = dynamic_cast<const PolygonInfo *>(&object))
    {
        AppendKey(out, "points");
        out += '[';
        for (size_t i = 0; i < polygon->points.size(); i++)
        {
            out += i == 0 ? "[" : ", [";
            // The points go out as they are stored; the object's x and y are not added to them.
            AppendNumber(out, polygon->points[i].x);
            out += ", ";
            AppendNumber(out, polygon->points[i].y);
            out += ']';
        }
        // Ends with the same ", " as AppendField, since more fields or CloseFields come next.
        out += "], ";
    }
    if (const auto *text = dynamic_cast<const TextInfo *>(&object))
    {
        AppendField(out, "text", text->text);
        AppendField(out, "pixelSize", text->pixelSize);
    }
    CloseFields(out);
    out += '}';
}

void AppendObjectLayer(std::string &out, const ObjectLayer &layer)
{
    out += '{';
    AppendField(out, "kind", std::string("object"));
    AppendField(out, "id", layer.id);
    AppendField(out, "name", layer.name);
    AppendKey(out, "objects");
    out += '[';
    for (size_t i = 0; i < layer.objects.size(); i++)
    {
        out += i == 0 ? "\n   " : ",\n   ";
        AppendObject(out, *layer.objects[i]);
    }
    // The array leaves no ", " behind, so CloseFields is not needed here.
    out += "]}";
}

void AppendMedals(std::string &out, const std::optional<Medals> &medals)
{
    AppendKey(out, "medals");
    if (!medals)
    {
        out += "null, ";
        return;
    }
    out += '{';
    for (const Medal medal : {Medal::Author, Medal::Gold, Medal::Silver, Medal::Bronze})
    {
        std::string key = MedalName(medal);
        // Shifts each character by the distance from 'A' to 'a', which is right only for names
        // wholly in capitals: 'G' (71) becomes 'g' (103), but a space or a small letter would turn
        // into another character.
        std::transform(key.begin(), key.end(), key.begin(),
                       [](char c) { return static_cast<char>(c - 'A' + 'a'); });
        AppendKey(out, key.c_str());
        // The text goes in without quotes, so it must be a JSON number by itself.
        out += SecondsText(MedalTime(*medals, medal));
        out += ", ";
    }
    CloseFields(out);
    out += "}, ";
}

// Leaves the trailing ", " so that the start can add its heading; each caller closes the fields
// itself.
void AppendPosition(std::string &out, Vector2 position)
{
    AppendField(out, "x", position.x);
    AppendField(out, "y", position.y);
}

} // namespace

std::string CircuitJson(bool read, const Circuit &circuit, const std::string &reason,
                        const MapSurfaces &surfaces)
{
    std::string out = "{";
    // A refused circuit gives only the reason; circuit and surfaces are not looked at.
    if (!read)
    {
        AppendField(out, "error", reason);
        CloseFields(out);
        return out + "}";
    }
    AppendField(out, "id", circuit.id);
    AppendField(out, "name", circuit.title);
    AppendKey(out, "targetTime");
    if (circuit.targetTime)
    {
        AppendNumber(out, *circuit.targetTime);
    }
    else
    {
        out += "null";
    }
    out += ", ";
    AppendMedals(out, circuit.medals);
    AppendField(out, "ordered", circuit.ordered);
    AppendKey(out, "start");
    out += '{';
    AppendPosition(out, circuit.start);
    AppendField(out, "heading", circuit.startHeading);
    CloseFields(out);
    out += "}, ";
    AppendKey(out, "checkpoints");
    out += '[';
    for (size_t i = 0; i < circuit.checkpoints.size(); i++)
    {
        out += i == 0 ? "{" : ", {";
        AppendField(out, "name", circuit.checkpoints[i].name);
        AppendPosition(out, circuit.checkpoints[i].position);
        CloseFields(out);
        out += '}';
    }
    out += "], ";
    AppendKey(out, "finish");
    out += '{';
    AppendPosition(out, circuit.finish);
    CloseFields(out);
    out += "}, ";
    AppendKey(out, "surfaces");
    out += '{';
    AppendField(out, "map", std::string(SurfaceName(surfaces.inside)));
    AppendField(out, "outside", std::string(SurfaceName(surfaces.outside)));
    // The cells past the table are the map's surface.
    const uint64_t cells = static_cast<uint64_t>(surfaces.columns) * static_cast<uint64_t>(surfaces.rows);
    // Indexed by the value of Surface, so each of its values must lie from 0 to 4; a sixth surface
    // needs a larger array and a place in the list below.
    std::array<uint64_t, 5> counts = {};
    for (const Surface surface : surfaces.cells)
    {
        counts[static_cast<size_t>(surface)]++;
    }
    // With 10 columns, 10 rows and a table of 30 cells, the table's cells are counted one by one
    // and the other 70 go to the inside surface. The min makes this 0 when the table is longer
    // than the map, where the unsigned subtraction would wrap.
    counts[static_cast<size_t>(surfaces.inside)] += cells - std::min<uint64_t>(cells, surfaces.cells.size());
    for (const Surface surface : {Surface::Road, Surface::Grass, Surface::Sand, Surface::Ice, Surface::Wall})
    {
        AppendField(out, SurfaceName(surface), static_cast<long long>(counts[static_cast<size_t>(surface)]));
    }
    CloseFields(out);
    return out + "}}";
}

// The value of loaded is only printed: after a failed load the report still lists whatever
// tiledMap holds.
std::string MapReportJson(bool loaded, const MapReportExtras &extras)
{
    std::string out = "{";
    AppendField(out, "loaded", loaded);
    // Drops the field's ", " because the top-level keys are parted by a comma and a line break
    // instead.
    CloseFields(out);
    out += ",\n ";
    AppendKey(out, "tilesets");
    out += '[';
    bool first = true;
    for (const auto &[firstGid, tileset] : tiledMap.tilesets)
    {
        out += first ? "{" : ", {";
        first = false;
        AppendField(out, "firstGid", tileset.firstGid);
        AppendField(out, "tiles", static_cast<long long>(tileset.tiles.size()));
        AppendField(out, "textureWidth", tileset.texture.width);
        AppendField(out, "textureHeight", tileset.texture.height);
        CloseFields(out);
        out += '}';
    }
    out += "],\n ";
    AppendKey(out, "layers");
    out += '[';
    for (size_t i = 0; i < tiledMap.layers.size(); i++)
    {
        out += i == 0 ? "\n  " : ",\n  ";
        const LayerInfo &layer = *tiledMap.layers[i];
        // Any type but Tile is cast to ObjectLayer unchecked, so a new layer type needs a branch
        // of its own here.
        if (layer.type == LayerType::Tile)
        {
            AppendTileLayer(out, static_cast<const TileLayer &>(layer));
        }
        else
        {
            AppendObjectLayer(out, static_cast<const ObjectLayer &>(layer));
        }
    }
    out += "],\n ";
    AppendKey(out, "warnings");
    out += '[';
    for (size_t i = 0; i < extras.warnings.size(); i++)
    {
        out += i == 0 ? "\n  " : ",\n  ";
        AppendString(out, extras.warnings[i]);
    }
    out += ']';
    if (!extras.circuit.empty())
    {
        out += ",\n ";
        AppendKey(out, "circuit");
        // Already JSON, so it must be one complete value; AppendString would turn it into a quoted
        // string.
        out += extras.circuit;
    }
    out += "}\n";
    return out;
}

} // namespace RayTiled
