#include "race/circuit_reader.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "race/circuit_id.h"
#include "race/medals.h"
#include "tiled/map_model.h"
#include "tiled/tmx_objects.h"
#include "tiled/tmx_reader.h"

namespace
{
const char *const groupName = "checkpoints";
const char *const finishName = "finish";
const char *const startName = "start";
const char *const headingName = "heading";
constexpr float defaultHeading = 180.0f;
const char *const nameProperty = "name";
const char *const targetTimeProperty = "targetTime";
const char *const orderedProperty = "ordered";

std::string Quoted(const std::string &text)
{
    return "\"" + text + "\"";
}

// The race position of a map point, as MapPointOf turns it the other way. Taken in double
// precision from the file's text, so the shipped map's start (141.4, 41.6) gives exactly the
// race's (114.6f, 198.4f).
Vector2 RacePositionOf(double mapX, double mapY)
{
    return {static_cast<float>(256.0 - mapX), static_cast<float>(240.0 - mapY)};
}

bool IsFinite(Vector2 position)
{
    return std::isfinite(position.x) && std::isfinite(position.y);
}

const char *KindName(RayTiled::ObjectKind kind)
{
    switch (kind)
    {
        case RayTiled::ObjectKind::Rect:
            return "a rectangle";
        case RayTiled::ObjectKind::Ellipse:
            return "an ellipse";
        case RayTiled::ObjectKind::Point:
            return "a point";
        case RayTiled::ObjectKind::Polygon:
            return "a polygon";
        case RayTiled::ObjectKind::Text:
            return "a text";
    }
    return "an unknown shape";
}

// What an object that must have the shape has instead, or empty when it has it. An object
// made from a template keeps its shape in the template, which the game does not read.
std::string WrongShape(const RayTiled::ObjectInfo &object, RayTiled::ObjectKind wanted)
{
    if (object.kind == wanted)
    {
        return "";
    }
    std::string reason = Quoted(object.name) + " is " + KindName(object.kind) + ", not " + KindName(wanted);
    if (!object.templateName.empty())
    {
        reason += " (it comes from the template " + object.templateName + ", which the game does not read)";
    }
    return reason;
}

// 1 to 16 for cp1 to cp16; 0 for a name that is not "cp" and digits; -1 for one whose number
// is out of range or written with a leading zero, which would be easy to mistake for another.
int CheckpointNumber(const std::string &name)
{
    if (name.size() < 3 || name.compare(0, 2, "cp") != 0)
    {
        return 0;
    }
    const std::string digits = name.substr(2);
    if (digits.find_first_not_of("0123456789") != std::string::npos)
    {
        return 0;
    }
    if (digits.size() > 2 || digits[0] == '0')
    {
        return -1;
    }
    const int number = std::atoi(digits.c_str());
    return number <= maxCircuitCheckpoints ? number : -1;
}

// A heading in [0, 360) degrees. A float as large as 1e9 has no room left for a turn of a few
// degrees, so the truck could not steer: the heading is brought into one turn while it is still
// a double.
float OneTurn(double degrees)
{
    double turned = std::fmod(degrees, 360.0);
    if (turned < 0.0)
    {
        turned += 360.0;
    }
    // A heading a hair below 0, or below 360, comes out as 360 once rounded; one a whole
    // number of turns below 0 comes out as -0.
    const float heading = static_cast<float>(turned);
    return heading < 360.0f && heading != 0.0f ? heading : 0.0f;
}

// The start's heading property, or the default without one; false when it is not a finite
// number.
bool ReadHeading(pugi::xml_node start, float &heading, std::string &reason)
{
    heading = defaultHeading;
    for (pugi::xml_node property : start.child("properties").children("property"))
    {
        if (std::string_view(property.attribute("name").value()) != headingName)
        {
            continue;
        }
        const char *text = property.attribute("value").value();
        char *end = nullptr;
        const double value = std::strtod(text, &end);
        if (end == text || *end != '\0' || !std::isfinite(value))
        {
            reason = Quoted(startName) + " has the heading " + Quoted(text) + ", not a number of degrees";
            return false;
        }
        heading = OneTurn(value);
        return true;
    }
    return true;
}

// The map's own property of that name, or an empty handle.
pugi::xml_node MapProperty(pugi::xml_node map, const char *name)
{
    for (pugi::xml_node property : map.child("properties").children("property"))
    {
        if (std::string_view(property.attribute("name").value()) == name)
        {
            return property;
        }
    }
    return {};
}

// A time property of the map in hundredths of a second, or none without the property; false with
// the reason when it is not a number of seconds above 0 and up to a day.
bool ReadTimeProperty(pugi::xml_node map, const char *name, std::optional<double> &seconds,
                      std::string &reason)
{
    const pugi::xml_node property = MapProperty(map, name);
    if (!property)
    {
        return true;
    }
    const char *text = property.attribute("value").value();
    char *end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value) || value <= 0.0 || value > 86400.0)
    {
        reason = std::string("the map's ") + name + " is " + Quoted(text) +
                 ", not a number of seconds above 0 and up to a day";
        return false;
    }
    seconds = value;
    return true;
}

int32_t Hundredths(double seconds)
{
    return static_cast<int32_t>(std::lround(seconds * 100.0));
}

// The medals of the map's target time and the medal times it sets; false with the reason when
// one is not a time, one is set without a target time, or one is faster than a better medal.
bool ReadMedals(pugi::xml_node map, Circuit &circuit, std::string &reason)
{
    std::optional<double> target;
    if (!ReadTimeProperty(map, targetTimeProperty, target, reason))
    {
        return false;
    }
    SetMedalTimes set;
    for (const auto &[medal, time] :
         {std::pair{Medal::Gold, &set.gold}, std::pair{Medal::Silver, &set.silver},
          std::pair{Medal::Bronze, &set.bronze}})
    {
        std::optional<double> seconds;
        if (!ReadTimeProperty(map, MedalProperty(medal), seconds, reason))
        {
            return false;
        }
        if (seconds && !target)
        {
            reason = std::string("the map's ") + MedalProperty(medal) + " has no targetTime to go with";
            return false;
        }
        if (seconds)
        {
            *time = Hundredths(*seconds);
        }
    }
    if (!target)
    {
        return true;
    }
    const std::optional<Medals> medals = MakeMedals(Hundredths(*target), set, reason);
    if (!medals)
    {
        return false;
    }
    circuit.targetTime = static_cast<float>(*target);
    circuit.medals = medals;
    return true;
}

// The name, target time and medals the map's author gave the circuit; false with the reason when
// the times are not as the game takes them.
bool ReadAuthorProperties(pugi::xml_node map, const std::string &path, Circuit &circuit, std::string &reason)
{
    const pugi::xml_node name = MapProperty(map, nameProperty);
    // A string property keeps its value as an attribute, or as text when it spans lines.
    const std::string given =
        name ? (name.attribute("value") ? name.attribute("value").value() : name.text().get()) : "";
    circuit.title = CircuitTitle(given);
    if (circuit.title.empty())
    {
        circuit.title = CircuitFileTitle(path);
    }
    return ReadMedals(map, circuit, reason);
}

// Whether the map's author asked for the checkpoints in their order; false with the reason when
// the property is neither true nor false, as Tiled writes a bool.
bool ReadOrdered(pugi::xml_node map, Circuit &circuit, std::string &reason)
{
    const pugi::xml_node ordered = MapProperty(map, orderedProperty);
    const std::string_view value = ordered ? ordered.attribute("value").value() : "false";
    if (value != "true" && value != "false")
    {
        reason = "the map's ordered is " + Quoted(std::string(value)) + ", not true or false";
        return false;
    }
    circuit.ordered = value == "true";
    return true;
}

// A name a save file line can start with: "|" would let one circuit's key be the start of
// another's, and a line break or other control character would break the line.
bool FitsTheSaveFile(const std::string &name)
{
    for (const char c : name)
    {
        if (c == '|' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
        {
            return false;
        }
    }
    return true;
}

// The circuit's points as the group's objects give them, in document order.
struct CircuitPoints
{
    std::array<std::optional<Vector2>, maxCircuitCheckpoints + 1> checkpoints; // by number
    std::optional<Vector2> finish;
    std::optional<Vector2> start;
    float heading = defaultHeading;
};

// Takes one object of the group into the points; false with the reason when it spoils them.
bool TakeObject(pugi::xml_node node, const RayTiled::ObjectInfo &object, CircuitPoints &points,
                std::string &reason)
{
    const int number = CheckpointNumber(object.name);
    if (number < 0)
    {
        reason = Quoted(object.name) + " is no checkpoint name: they run from cp1 to cp" +
                 std::to_string(maxCircuitCheckpoints);
        return false;
    }
    const bool isStart = object.name == startName;
    if (number == 0 && !isStart && object.name != finishName)
    {
        // Anything else in the group is the author's business.
        return true;
    }
    std::optional<Vector2> &slot = number > 0 ? points.checkpoints[number]
                                   : isStart  ? points.start
                                              : points.finish;
    if (slot)
    {
        reason = "two objects named " + Quoted(object.name);
        return false;
    }
    reason = WrongShape(object, isStart ? RayTiled::ObjectKind::Point : RayTiled::ObjectKind::Ellipse);
    if (!reason.empty())
    {
        return false;
    }
    const double x = node.attribute("x").as_double();
    const double y = node.attribute("y").as_double();
    Vector2 position = {};
    if (isStart)
    {
        position = RacePositionOf(x, y);
        if (!ReadHeading(node, points.heading, reason))
        {
            return false;
        }
    }
    else
    {
        // Tiled turns an object about its top-left corner, so a turned ellipse's centre is not
        // where the game takes it.
        if (object.rotation != 0.0f)
        {
            reason = Quoted(object.name) + " is rotated; its centre is only where Tiled shows it unrotated";
            return false;
        }
        position = RacePositionOf(x + node.attribute("width").as_double() / 2.0,
                                  y + node.attribute("height").as_double() / 2.0);
    }
    if (!IsFinite(position))
    {
        reason = Quoted(object.name) + " has a position that is not a number";
        return false;
    }
    slot = position;
    return true;
}

pugi::xml_node FindCheckpointGroup(pugi::xml_node map, std::string &reason)
{
    pugi::xml_node found;
    for (pugi::xml_node group : map.children("objectgroup"))
    {
        if (std::string_view(group.attribute("name").value()) != groupName)
        {
            continue;
        }
        if (found)
        {
            reason = "two object groups named " + Quoted(groupName);
            return {};
        }
        found = group;
    }
    if (!found)
    {
        reason = "no object group named " + Quoted(groupName) + " among the map's layers";
    }
    return found;
}
} // namespace

bool ReadCircuit(pugi::xml_node map, Circuit &circuit, std::string &reason)
{
    const pugi::xml_node group = FindCheckpointGroup(map, reason);
    if (!group)
    {
        return false;
    }
    // The objects as the game's own reader takes them, shapes and names, side by side with
    // their elements for what it does not keep.
    RayTiled::TiledMap read;
    RayTiled::ReadObjectGroup(group, read);
    const auto &objects = static_cast<const RayTiled::ObjectLayer &>(*read.layers.back()).objects;
    CircuitPoints points;
    size_t index = 0;
    for (pugi::xml_node node : group.children("object"))
    {
        if (!TakeObject(node, *objects[index++], points, reason))
        {
            return false;
        }
    }

    int highest = 0;
    for (int number = 1; number <= maxCircuitCheckpoints; number++)
    {
        highest = points.checkpoints[number] ? number : highest;
    }
    if (highest == 0)
    {
        reason = "no checkpoint: name ellipses cp1, cp2, ... in the object group " + Quoted(groupName);
        return false;
    }
    for (int number = 1; number < highest; number++)
    {
        if (!points.checkpoints[number])
        {
            reason = "no cp" + std::to_string(number) + ", though there is a cp" + std::to_string(highest) +
                     ": checkpoints are numbered from cp1 without gaps";
            return false;
        }
    }
    if (!points.finish)
    {
        reason = "no ellipse named " + Quoted(finishName) + " in the object group " + Quoted(groupName);
        return false;
    }
    if (!points.start)
    {
        reason = "no point named " + Quoted(startName) + " in the object group " + Quoted(groupName);
        return false;
    }

    circuit.checkpoints.clear();
    for (int number = 1; number <= highest; number++)
    {
        circuit.checkpoints.push_back({"cp" + std::to_string(number), *points.checkpoints[number]});
    }
    circuit.finish = *points.finish;
    circuit.start = *points.start;
    circuit.startHeading = points.heading;
    return true;
}

bool ReadCircuitFile(const std::string &path, const std::string &mapFailure, Circuit &circuit,
                     std::string &reason)
{
    RayTiled::XmlFile file;
    const pugi::xml_parse_result parsed = RayTiled::LoadXmlFile("", path, file);
    if (parsed.status != pugi::status_ok)
    {
        reason = RayTiled::XmlFileFailure("the file", parsed, file);
        return false;
    }
    RayTiled::MapSurfaces surfaces;
    RayTiled::MapFailureWithoutPictures(path, nullptr, &surfaces);
    return ReadCircuitFromFile(path, file, surfaces, mapFailure, circuit, reason);
}

bool ReadCircuitFromFile(const std::string &path, const RayTiled::XmlFile &mapFile,
                         const RayTiled::MapSurfaces &surfaces, const std::string &mapFailure,
                         Circuit &circuit, std::string &reason)
{
    const pugi::xml_node map = mapFile.document.child("map");
    if (!map)
    {
        // A file that did not parse has no document, and the map reader has said why.
        reason = mapFile.document.first_child() || mapFailure.empty() ? "no map element, so not a Tiled map"
                                                                      : mapFailure;
        return false;
    }
    const std::string orientation = map.attribute("orientation").value();
    if (orientation != "orthogonal")
    {
        reason = "the map's orientation is " + Quoted(orientation) + "; the game reads only orthogonal maps";
        return false;
    }
    if (!mapFailure.empty())
    {
        reason = "the game's map reader does not load it: " + mapFailure;
        return false;
    }
    const std::string name = MapFileName(path);
    if (!FitsTheSaveFile(name))
    {
        reason = "its file name holds \"|\" or a control character, which cannot be a key of the save file";
        return false;
    }
    Circuit read;
    if (!ReadCircuit(map, read, reason) || !ReadAuthorProperties(map, path, read, reason) ||
        !ReadOrdered(map, read, reason))
    {
        return false;
    }
    read.name = name;
    read.mapPath = path;
    TakeSurfaceLayout(read, surfaces);
    KeyCircuitRecords(read, false);
    circuit = read;
    return true;
}
