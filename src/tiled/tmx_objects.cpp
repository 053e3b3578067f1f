/*
 * Turns one object group element of the map's XML into an ObjectLayer and appends it to the target
 * map. CreateObject looks at an object's child elements to choose which record to build, and
 * ReadObjectGroup then fills in the attributes all records share. Missing attributes don't stop
 * the reading: pugixml gives empty text or 0 for them.
 */
#include "tiled/tmx_objects.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "tiled/map_model.h"

namespace RayTiled
{

namespace
{

// "x,y x,y ..." as Tiled writes polygon and polyline points; malformed pieces are skipped.
std::vector<Vector2> ReadPoints(const std::string &text)
{
    // "0,0 16,8" gives two points. Empty text splits into one empty piece, which has a single part
    // and so adds none. Only the number of parts is checked; atof reads non-numeric text as 0.
    std::vector<Vector2> points;
    for (const std::string &piece : SplitText(text, ' '))
    {
        const std::vector<std::string> parts = SplitText(piece, ',');
        if (parts.size() == 2)
        {
            points.push_back({static_cast<float>(std::atof(parts[0].c_str())),
                              static_cast<float>(std::atof(parts[1].c_str()))});
        }
    }
    return points;
}

std::unique_ptr<ObjectInfo> CreateObject(pugi::xml_node object)
{
    // The first match decides: polygon, then polyline, then text. Both outlines get the Polygon
    // kind, so the record does not tell a closed shape from an open one.
    pugi::xml_node outline = object.child("polygon");
    if (!outline)
    {
        outline = object.child("polyline");
    }
    if (outline)
    {
        auto polygon = std::make_unique<PolygonInfo>();
        polygon->kind = ObjectKind::Polygon;
        polygon->points = ReadPoints(outline.attribute("points").value());
        return polygon;
    }
    const pugi::xml_node textNode = object.child("text");
    if (textNode)
    {
        auto text = std::make_unique<TextInfo>();
        text->kind = ObjectKind::Text;
        text->text = textNode.child_value();
        const pugi::xml_attribute pixelSize = textNode.attribute("pixelsize");
        // Without the attribute, the size TextInfo starts with stays.
        if (pixelSize)
        {
            text->pixelSize = pixelSize.as_float();
        }
        return text;
    }
    return std::make_unique<ObjectInfo>();
}

} // namespace

bool ReadObjectGroup(pugi::xml_node group, TiledMap &target)
{
    auto layer = std::make_unique<ObjectLayer>();
    layer->id = group.attribute("id").as_int();
    layer->name = group.attribute("name").value();
    for (pugi::xml_node object = group.first_child(); object; object = object.next_sibling())
    {
        // Wrapping the name in a string_view compares its characters, not pointers. Other elements
        // of the group, and comments, are passed over.
        if (object.type() != pugi::node_element || std::string_view(object.name()) != "object")
        {
            continue;
        }
        layer->objects.push_back(CreateObject(object));
        ObjectInfo &info = *layer->objects.back();
        // The ellipse and point marks win over the polygon and text kinds; the record keeps
        // its points or text.
        if (object.child("ellipse"))
        {
            info.kind = ObjectKind::Ellipse;
        }
        else if (object.child("point"))
        {
            info.kind = ObjectKind::Point;
        }
        info.name = object.attribute("name").value();
        info.type = object.attribute("type").value();
        info.templateName = object.attribute("template").value();
        info.id = object.attribute("id").as_int();
        info.x = object.attribute("x").as_float();
        info.y = object.attribute("y").as_float();
        info.width = object.attribute("width").as_float();
        info.height = object.attribute("height").as_float();
        info.rotation = object.attribute("rotation").as_float();
        info.gid = object.attribute("gid").as_int();
        const pugi::xml_attribute visible = object.attribute("visible");
        // Objects are visible unless the attribute is present and reads as 0.
        info.visible = !visible || visible.as_int() != 0;
    }
    target.layers.push_back(std::move(layer));
    return true;
}

// The result has at least one piece, and empty pieces are kept: "a,,b" gives "a", "" and "b".
// After a trailing separator start equals the text's length, which find and substr both accept, so
// the last piece is empty.
std::vector<std::string> SplitText(const std::string &text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true)
    {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos)
        {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace RayTiled
