// The points of a polygon object ("x,y x,y ..."), read through the object-group reader with
// the input as the points attribute, and the text splitting under it: the pieces of a split
// always join back into the text.
#include <cstdlib>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "fuzz_target.h"
#include "tiled/map_model.h"
#include "tiled/tmx_objects.h"

namespace
{

void CheckSplit(const std::string &text, char separator)
{
    const std::vector<std::string> pieces = RayTiled::SplitText(text, separator);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); i++)
    {
        joined += (i > 0 ? std::string(1, separator) : std::string()) + pieces[i];
    }
    if (joined != text)
    {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    CheckSplit(text, ' ');
    CheckSplit(text, ',');

    pugi::xml_document document;
    pugi::xml_node group = document.append_child("objectgroup");
    pugi::xml_node object = group.append_child("object");
    // An attribute ends at a NUL byte, as it would in a file.
    const std::string attribute = text.c_str();
    object.append_child("polygon").append_attribute("points") = attribute.c_str();
    RayTiled::ReadObjectGroup(group, RayTiled::tiledMap);

    const auto *layer = dynamic_cast<const RayTiled::ObjectLayer *>(RayTiled::tiledMap.layers.back().get());
    const auto *polygon = layer == nullptr || layer->objects.size() != 1
                              ? nullptr
                              : dynamic_cast<const RayTiled::PolygonInfo *>(layer->objects[0].get());
    // No more points than pieces between spaces.
    if (polygon == nullptr || polygon->points.size() > RayTiled::SplitText(attribute, ' ').size())
    {
        std::abort();
    }
    RayTiled::ClearMap();
    return 0;
}
