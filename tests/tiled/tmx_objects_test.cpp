/*
 * Checks how the object groups of a Tiled map become object layers, and how SplitText cuts a
 * string at a separator. The fixture parses a small XML string with pugixml, hands its objectgroup
 * element to ReadObjectGroup and returns the layer at the back of the map. The tests then compare
 * the fields every object has, or cast an object to PolygonInfo or TextInfo to reach its points or
 * text. An object's kind and its C++ type are checked apart, because an ellipse or point mark
 * changes the first and leaves the second.
 */
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tiled/map_model.h"
#include "tiled/tmx_objects.h"

using RayTiled::ObjectKind;

namespace
{

// GoogleTest builds a new fixture for each TEST_F, so no layers pass from one test to another.
// Inside one test the cases of a table share the map, and each read adds a layer to it.
class ObjectGroups : public ::testing::Test
{
protected:
    // Reads the group into the map and returns its layer.
    const RayTiled::ObjectLayer &Read(const std::string &xml)
    {
        // Loading drops the tree parsed before, so nodes kept from an earlier read are no longer
        // valid.
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        EXPECT_TRUE(RayTiled::ReadObjectGroup(document.child("objectgroup"), tiledMap));
        EXPECT_FALSE(tiledMap.layers.empty());
        // The newest layer is the last, so this picks the right one even after earlier cases have
        // left theirs in the map.
        return static_cast<const RayTiled::ObjectLayer &>(*tiledMap.layers.back());
    }

    const RayTiled::ObjectInfo &ReadOne(const std::string &objectXml)
    {
        const RayTiled::ObjectLayer &layer = Read("<objectgroup>" + objectXml + "</objectgroup>");
        EXPECT_EQ(layer.objects.size(), 1u);
        // at() throws on an empty list, so a group that lost its object fails the test instead of
        // reading past the end.
        return *layer.objects.at(0);
    }

    // Kept as a member because pugixml nodes are only handles into their document.
    pugi::xml_document document;
    RayTiled::TiledMap tiledMap;
};

// Gives the points as pairs, which compare with ==, so one EXPECT_EQ can check a whole list. An
// object of another type records a failure and gives an empty list.
std::vector<std::pair<float, float>> Points(const RayTiled::ObjectInfo &object)
{
    std::vector<std::pair<float, float>> points;
    const auto *polygon = dynamic_cast<const RayTiled::PolygonInfo *>(&object);
    EXPECT_NE(polygon, nullptr);
    // EXPECT_NE does not stop the function, and ASSERT_NE cannot be used where a value is
    // returned, so the null case is guarded here.
    if (polygon != nullptr)
    {
        for (const Vector2 &point : polygon->points)
        {
            points.push_back({point.x, point.y});
        }
    }
    return points;
}

} // namespace

TEST(SplitText, GivesEveryPieceBetweenSeparators)
{
    struct Case
    {
        const char *text;
        char separator;
        std::vector<std::string> pieces;
    };
    // There is one piece more than there are separators, and empty pieces are kept: "a  b " has
    // three spaces and gives four pieces, and an empty text gives one empty piece.
    const std::vector<Case> cases = {
        {"0,0 16,0", ' ', {"0,0", "16,0"}},
        {"a,b,c", ',', {"a", "b", "c"}},
        {"", ',', {""}},
        {",", ',', {"", ""}},
        {"a  b ", ' ', {"a", "", "b", ""}},
        {"no separator", ',', {"no separator"}},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(RayTiled::SplitText(c.text, c.separator), c.pieces) << c.text;
    }
}

TEST_F(ObjectGroups, ReadsTheLayerAndEveryObjectField)
{
    const RayTiled::ObjectLayer &layer = Read(
        "<objectgroup id=\"4\" name=\"checkpoints\" color=\"#ff0000\">"
        "<properties><property name=\"p\" value=\"1\"/></properties>"
        "<object id=\"7\" name=\"cp1\" type=\"mark\" template=\"t.tx\" x=\"518.5\" y=\"23\" width=\"60\" "
        "height=\"30.25\" rotation=\"-45\" gid=\"0x10\"/>"
        "<image source=\"ignored.png\"/>"
        "<object id=\"8\"/>"
        "</objectgroup>");
    EXPECT_EQ(layer.id, 4);
    EXPECT_EQ(layer.name, "checkpoints");
    EXPECT_EQ(layer.type, RayTiled::LayerType::Object);
    // Only object elements count; the properties and image beside them add nothing. The test stops
    // here on a wrong count, since both entries are indexed below.
    ASSERT_EQ(layer.objects.size(), 2u);
    const RayTiled::ObjectInfo &object = *layer.objects[0];
    EXPECT_EQ(object.id, 7);
    EXPECT_EQ(object.kind, ObjectKind::Rect);
    EXPECT_EQ(object.name, "cp1");
    EXPECT_EQ(object.type, "mark");
    EXPECT_EQ(object.templateName, "t.tx");
    EXPECT_EQ(object.x, 518.5f);
    EXPECT_EQ(object.y, 23.0f);
    EXPECT_EQ(object.width, 60.0f);
    EXPECT_EQ(object.height, 30.25f);
    EXPECT_EQ(object.rotation, -45.0f);
    // The hexadecimal "0x10" is read as 16.
    EXPECT_EQ(object.gid, 16);
    EXPECT_TRUE(object.visible);
    const RayTiled::ObjectInfo &bare = *layer.objects[1];
    EXPECT_EQ(bare.id, 8);
    EXPECT_EQ(bare.x, 0.0f);
    EXPECT_TRUE(bare.name.empty());
}

TEST_F(ObjectGroups, EmptyGroupIsStillALayer)
{
    const RayTiled::ObjectLayer &layer = Read("<objectgroup id=\"2\"/>");
    EXPECT_TRUE(layer.objects.empty());
    EXPECT_EQ(tiledMap.layers.size(), 1u);
}

TEST_F(ObjectGroups, ReadsPolygonAndPolylinePoints)
{
    using Points2 = std::vector<std::pair<float, float>>;
    struct Case
    {
        const char *name;
        const char *xml;
        Points2 points;
    };
    // A piece becomes a point only when it holds exactly two values, so "1,2,3 4,5" leaves just
    // (4, 5), and the empty piece of a double space vanishes. Text that is no number reads as 0,
    // and "3x" as 3.
    const std::vector<Case> cases = {
        {"polygon", "<object><polygon points=\"0,0 16,0 16,16\"/></object>", {{0, 0}, {16, 0}, {16, 16}}},
        {"double space", "<object><polygon points=\"0,0  16,0\"/></object>", {{0, 0}, {16, 0}}},
        {"trailing space", "<object><polygon points=\"1.5,-2 \"/></object>", {{1.5f, -2}}},
        {"three numbers", "<object><polygon points=\"1,2,3 4,5\"/></object>", {{4, 5}}},
        {"one number", "<object><polygon points=\"7 8,9\"/></object>", {{8, 9}}},
        {"not numbers", "<object><polygon points=\"a,b 3x,4y\"/></object>", {{0, 0}, {3, 4}}},
        {"polyline", "<object><polyline points=\"0,0 -8,24\"/></object>", {{0, 0}, {-8, 24}}},
        {"polygon wins over polyline",
         "<object><polyline points=\"5,5\"/><polygon points=\"6,6\"/></object>",
         {{6, 6}}},
        {"no points", "<object><polygon/></object>", {}},
    };
    for (const Case &c : cases)
    {
        const RayTiled::ObjectInfo &object = ReadOne(c.xml);
        EXPECT_EQ(object.kind, ObjectKind::Polygon) << c.name;
        EXPECT_EQ(Points(object), c.points) << c.name;
    }
}

TEST_F(ObjectGroups, ReadsTextAndItsPixelSize)
{
    struct Case
    {
        const char *name;
        const char *xml;
        ObjectKind kind;
        const char *text;
        float pixelSize;
    };
    // The size is 10 only when the attribute is missing; a written 0 stays 0.
    const std::vector<Case> cases = {
        {"text", "<object><text pixelsize=\"24\">Finish</text></object>", ObjectKind::Text, "Finish", 24.0f},
        {"no pixel size", "<object><text>Go</text></object>", ObjectKind::Text, "Go", 10.0f},
        {"pixel size 0", "<object><text pixelsize=\"0\">x</text></object>", ObjectKind::Text, "x", 0.0f},
        {"with an ellipse", "<object><text pixelsize=\"12\">Lap</text><ellipse/></object>",
         ObjectKind::Ellipse, "Lap", 12.0f},
        {"with a point", "<object><point/><text>here</text></object>", ObjectKind::Point, "here", 10.0f},
    };
    for (const Case &c : cases)
    {
        const RayTiled::ObjectInfo &object = ReadOne(c.xml);
        EXPECT_EQ(object.kind, c.kind) << c.name;
        const auto *text = dynamic_cast<const RayTiled::TextInfo *>(&object);
        // Stops before the pointer is used below.
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_EQ(text->text, c.text) << c.name;
        EXPECT_EQ(text->pixelSize, c.pixelSize) << c.name;
    }
}

TEST_F(ObjectGroups, ShapeMarksDecideTheKind)
{
    struct Case
    {
        const char *name;
        const char *xml;
        ObjectKind kind;
        // Whether the object is still a PolygonInfo, whatever its kind says.
        bool polygon;
    };
    // The order of the elements does not matter: an ellipse wins over a point or polygon written
    // before it.
    const std::vector<Case> cases = {
        {"rectangle", "<object width=\"4\" height=\"4\"/>", ObjectKind::Rect, false},
        {"ellipse", "<object><ellipse/></object>", ObjectKind::Ellipse, false},
        {"point", "<object><point/></object>", ObjectKind::Point, false},
        {"ellipse before point", "<object><point/><ellipse/></object>", ObjectKind::Ellipse, false},
        {"ellipse over polygon", "<object><polygon points=\"1,1\"/><ellipse/></object>", ObjectKind::Ellipse,
         true},
        {"names compared with case", "<object><Ellipse/></object>", ObjectKind::Rect, false},
    };
    for (const Case &c : cases)
    {
        const RayTiled::ObjectInfo &object = ReadOne(c.xml);
        EXPECT_EQ(object.kind, c.kind) << c.name;
        EXPECT_EQ(dynamic_cast<const RayTiled::PolygonInfo *>(&object) != nullptr, c.polygon) << c.name;
    }
}

TEST_F(ObjectGroups, VisibilityAndGid)
{
    struct Case
    {
        const char *xml;
        bool visible;
        int gid;
    };
    // Visibility goes by number: a missing attribute shows the object, 2 shows it, and "no" counts
    // as 0 and hides it. 2147483653 is 2^31 + 5, above INT_MAX, so the 5 in its low bits is lost.
    const std::vector<Case> cases = {
        {"<object/>", true, 0},
        {"<object visible=\"1\"/>", true, 0},
        {"<object visible=\"0\"/>", false, 0},
        {"<object visible=\"no\"/>", false, 0},
        {"<object visible=\"2\"/>", true, 0},
        {"<object gid=\"5\"/>", true, 5},
        // Flip bits make the value too large for an int, and reading saturates.
        {"<object gid=\"2147483653\"/>", true, INT_MAX},
        {"<object gid=\"3221225473\"/>", true, INT_MAX},
    };
    for (const Case &c : cases)
    {
        const RayTiled::ObjectInfo &object = ReadOne(c.xml);
        EXPECT_EQ(object.visible, c.visible) << c.xml;
        EXPECT_EQ(object.gid, c.gid) << c.xml;
    }
}
