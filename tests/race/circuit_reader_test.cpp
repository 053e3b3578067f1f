// A circuit read from a map's object group "checkpoints": what makes one, where its points are
// in race coordinates, and every map the game refuses to race, with the reason it gives.
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/circuit_id.h"
#include "race/circuit_reader.h"
#include "race/medals.h"
#include "race/race_points.h"
#include "support/memory_files.h"
#include "tiled/tmx_reader.h"

namespace
{

// Checks how race circuits are read from Tiled maps: it builds small map texts, serves them from
// memory and compares the circuit or the refusal reason that comes back. The string helpers nest
// into one another, objects inside a group inside a map, and the fixture's Read stores the
// finished text under this path before a reader runs. Tables of cases vary one good layout, and
// the name of the failing row is printed with a failure. The ShippedCircuitFile tests read the
// real map files instead, and CircuitIdValue hashes a circuit filled in by hand.
const std::string mapPath = "/maps/oval.tmx";

// The children go in unescaped, directly under the map element, so a caller can place properties,
// tilesets, layers and groups there, or leave out what a case needs missing. The map has no
// tileset of its own, which the circuit reader accepts but the game's map reader refuses.
std::string Map(const std::string &children, const std::string &orientation = "orthogonal")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"" + orientation +
           "\" width=\"2\" height=\"2\" tilewidth=\"16\" tileheight=\"16\">\n" + children + "</map>\n";
}

// The group's id is 4 whatever its name, so two groups in one map differ in nothing the reader
// could tell them apart by. The name is a parameter because the match is exact: "Checkpoints" does
// not count.
std::string Group(const std::string &objects, const std::string &name = "checkpoints")
{
    return "<objectgroup id=\"4\" name=\"" + name + "\">\n" + objects + "</objectgroup>\n";
}

// An object centred on the map point (x, y), 60 x 60 like the game's circles.
std::string Ellipse(const std::string &name, float x, float y, const std::string &extra = "")
{
    // TMX places an ellipse by the top left corner of its box, so half the size is taken off here
    // and the reader has to add it back: a centre of 548 is written as x 518 with width 60. The
    // text in extra lands straight after the height attribute and must begin with a space.
    return "<object name=\"" + name + "\" x=\"" + std::to_string(x - 30.0f) + "\" y=\"" +
           std::to_string(y - 30.0f) + "\" width=\"60\" height=\"60\"" + extra + "><ellipse/></object>\n";
}

std::string Point(const std::string &name, float x, float y, const std::string &properties = "")
{
    // A point has no box, so its x and y are the position itself and nothing is taken off, unlike
    // an ellipse.
    return "<object name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\">" +
           properties + "<point/></object>\n";
}

std::string Heading(const std::string &value)
{
    // The value is text and not a float so that cases can write what no float holds, such as
    // "east", "90deg" or "1e400".
    return "<properties><property name=\"heading\" type=\"float\" value=\"" + value + "\"/></properties>";
}

// In race coordinates this centre is (156, 190). Adding this string to a set of objects that
// already holds it is how the cases make two finishes.
const std::string finish = Ellipse("finish", 100.0f, 50.0f);
// Without a heading property the start faces 180 degrees, which the id cases rely on when they
// compare with a heading of 540.
const std::string start = Point("start", 120.0f, 40.0f);

// Maps served from memory through the reader's file access.
class CircuitReader : public ::testing::Test
{
protected:
    // With loadMap, the game's map reader loads the map first, without pictures, and tells why
    // it does not; otherwise the map counts as loaded.
    bool Read(const std::string &map, Circuit &circuit, std::string &reason, bool loadMap = false)
    {
        // The map has to be in place before the calls below, since both readers look it up under
        // mapPath. Assigning replaces the whole content, so nothing of an earlier case stays
        // behind.
        files = {{mapPath, map}};
        std::string mapFailure;
        if (loadMap)
        {
            mapFailure = RayTiled::MapFailureWithoutPictures(mapPath);
        }
        // An empty mapFailure means the map loaded. With any other text the circuit is refused,
        // and that text becomes part of the reason.
        return ReadCircuitFile(mapPath, mapFailure, circuit, reason);
    }

    // Declared before the guard so that it is destroyed after it: the files are still there for as
    // long as they are being served. The tests fill it after the guard is made, so the guard has
    // to see later changes.
    std::map<std::string, std::string> files;
    SeamGuard served = ServeFilesFrom(files);
};

bool SamePosition(Vector2 a, Vector2 b)
{
    // Compares bits and not values, so there is no tolerance, and 0 and -0, which == calls equal,
    // count as different. Vector2 is two floats without padding, so no stray bytes take part.
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

} // namespace

TEST_F(CircuitReader, TakesEllipseCentresAndTheStartPointInRaceCoordinates)
{
    Circuit circuit;
    std::string reason;
    // cp2 stands before cp1, so the checkpoints come out right only if they are sorted. The tree
    // is an object with another name and must be passed over without a refusal.
    const std::string objects = Ellipse("cp2", 300.0f, 80.5f) + Ellipse("cp1", 548.0f, 53.0f) + finish +
                                "<object name=\"tree\" x=\"5\" y=\"5\"/>\n" + Point("start", 141.4f, 41.6f);
    ASSERT_TRUE(Read(Map(Group(objects)), circuit, reason)) << reason;
    ASSERT_EQ(circuit.checkpoints.size(), 2u);
    EXPECT_EQ(circuit.checkpoints[0].name, "cp1");
    // Both axes are mirrored: race x is 256 minus map x, and race y is 240 minus map y. Here 256 -
    // 548 = -292 and 240 - 53 = 187. Whole and half numbers survive the trip through text, so the
    // comparison can be exact.
    EXPECT_EQ(circuit.checkpoints[0].position.x, -292.0f);
    EXPECT_EQ(circuit.checkpoints[0].position.y, 187.0f);
    EXPECT_EQ(circuit.checkpoints[1].name, "cp2");
    EXPECT_EQ(circuit.checkpoints[1].position.x, -44.0f);
    EXPECT_EQ(circuit.checkpoints[1].position.y, 159.5f);
    EXPECT_EQ(circuit.finish.x, 156.0f);
    EXPECT_EQ(circuit.finish.y, 190.0f);
    // std::to_string writes six decimals, and 141.4 has no exact float, so the map holds
    // 141.399994 and the result is only close to 114.6. That is why the start gets a tolerance and
    // the other points do not.
    EXPECT_NEAR(circuit.start.x, 114.6f, 1e-4f);
    EXPECT_NEAR(circuit.start.y, 198.4f, 1e-4f);
    EXPECT_EQ(circuit.startHeading, 180.0f);
    EXPECT_EQ(circuit.name, "oval.tmx");
    EXPECT_EQ(circuit.mapPath, mapPath);
    // The map has no name property, so the title is made from the file name, without its extension
    // and in capitals.
    EXPECT_EQ(circuit.title, "OVAL");
    EXPECT_FALSE(circuit.targetTime.has_value());
    // The score and time keys are built on the id and so follow the layout, while legacyScore is
    // built on the file name.
    EXPECT_EQ(circuit.keys.score, "best:" + circuit.id);
    EXPECT_EQ(circuit.keys.time, "time:" + circuit.id);
    EXPECT_EQ(circuit.keys.legacyScore, "best:oval.tmx");
}

TEST_F(CircuitReader, CheckpointsGoInTheOrderOfTheirNumbers)
{
    std::string objects = finish + start;
    // The numbers are shuffled and go past 9 because sorting the names as text would put cp10
    // between cp1 and cp2. Sixteen is also the highest number accepted; cp17 is refused in the
    // cases further down.
    for (const int number : {10, 2, 16, 1, 9, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15})
    {
        // The number doubles as the map x, so the position shows which object a checkpoint came
        // from: cp10 must end up at 256 - 10 = 246.
        objects += Ellipse("cp" + std::to_string(number), float(number), 0.0f);
    }
    Circuit circuit;
    std::string reason;
    ASSERT_TRUE(Read(Map(Group(objects)), circuit, reason)) << reason;
    ASSERT_EQ(circuit.checkpoints.size(), 16u);
    for (size_t i = 0; i < circuit.checkpoints.size(); i++)
    {
        EXPECT_EQ(circuit.checkpoints[i].name, "cp" + std::to_string(i + 1));
        // Checked beside the name, this shows that the positions were sorted together with the
        // names.
        EXPECT_EQ(circuit.checkpoints[i].position.x, 256.0f - float(i + 1));
    }
}

TEST_F(CircuitReader, StartHeadingComesFromItsProperty)
{
    struct HeadingCase
    {
        const char *name;
        std::string properties;
        float heading;
    };
    // Whole turns are added or taken off: -22.5 + 360 = 337.5, and 1e9 less 2777777 turns
    // (999999720) leaves 280. The two hair cases guard the upper end: floats near 360 lie about
    // 0.00003 apart, so 359.99999999 rounds up to 360 itself and has to become 0 to stay inside
    // the range.
    const std::vector<HeadingCase> cases = {
        {"none", "", 180.0f},
        {"float", Heading("0"), 0.0f},
        {"fraction", Heading("22.5"), 22.5f},
        // Brought into one turn, [0, 360), so that a float still has room for a turn of a few
        // degrees.
        {"negative", Heading("-22.5"), 337.5f},
        {"beyond a turn", Heading("450"), 90.0f},
        {"a whole turn", Heading("360"), 0.0f},
        {"whole turns below zero", Heading("-720"), 0.0f},
        {"a billion", Heading("1e9"), 280.0f},
        {"far past a float", Heading("-1e300"), 0.0f},
        {"a hair below a turn", Heading("359.99999999"), 0.0f},
        {"a hair below zero", Heading("-1e-30"), 0.0f},
        {"among other properties",
         "<properties><property name=\"speed\" value=\"fast\"/><property name=\"heading\" type=\"int\" "
         "value=\"90\"/></properties>",
         90.0f},
        {"another property only", "<properties><property name=\"speed\" value=\"fast\"/></properties>",
         180.0f},
    };
    for (const HeadingCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        Circuit circuit;
        std::string reason;
        ASSERT_TRUE(
            Read(Map(Group(Ellipse("cp1", 0.0f, 0.0f) + finish + Point("start", 1.0f, 2.0f, c.properties))),
                 circuit, reason))
            << reason;
        EXPECT_EQ(circuit.startHeading, c.heading);
        // EXPECT_EQ takes -0 for 0, so the sign needs its own check. A remainder of -720 by 360
        // can come out as -0, whose bits differ from those of 0.
        EXPECT_FALSE(std::signbit(circuit.startHeading));
        // A turn of ten degrees changes it.
        EXPECT_NE(circuit.startHeading + 10.0f, circuit.startHeading);
    }
}

TEST_F(CircuitReader, RefusesWhatMakesNoCircuitAndSaysWhy)
{
    struct RefusalCase
    {
        const char *name;
        std::string map;
        std::string reason;
        // Set only for the two tileset rows. The other maps hold no tileset either, so the game's
        // map reader would refuse them for that before their own fault could show.
        bool loadMap = false;
    };
    const std::string cp1 = Ellipse("cp1", 10.0f, 10.0f);
    const std::string circuit = cp1 + finish + start;
    // The rows about objects start from the good set of cp1, finish and start and spoil one thing.
    // In "two cp3" a cp2 is added as well, so that a gap cannot be the reason instead. The
    // mismatch in the first row is at byte 39 because the map tag takes 30 bytes, the layer tag 7
    // and the opening of the closing tag 2.
    const std::vector<RefusalCase> cases = {
        {"not XML", "<map orientation=\"orthogonal\"><layer></map>",
         "the file is not XML: Start-end tags mismatch at byte 39"},
        {"no map element", "<tileset name=\"road\"/>", "no map element"},
        {"isometric", Map(Group(circuit), "isometric"), "the map's orientation is \"isometric\""},
        {"map without a tileset", Map(Group(circuit)),
         "the game's map reader does not load it: it holds no tileset", true},
        {"tileset file missing", Map("<tileset firstgid=\"1\" source=\"road.tsx\"/>\n" + Group(circuit)),
         "the game's map reader does not load it: its tileset file /maps/road.tsx cannot be read", true},
        {"no group", Map(""), "no object group named \"checkpoints\""},
        {"group of another name", Map(Group(circuit, "Checkpoints")),
         "no object group named \"checkpoints\""},
        {"group inside a group layer", Map("<group name=\"race\">" + Group(circuit) + "</group>"),
         "no object group named \"checkpoints\""},
        {"two groups", Map(Group(circuit) + Group(circuit)), "two object groups named \"checkpoints\""},
        {"no checkpoint", Map(Group(finish + start)), "no checkpoint"},
        {"cp0", Map(Group(circuit + Ellipse("cp0", 0.0f, 0.0f))), "\"cp0\" is no checkpoint name"},
        {"cp17", Map(Group(circuit + Ellipse("cp17", 0.0f, 0.0f))), "\"cp17\" is no checkpoint name"},
        {"leading zero", Map(Group(circuit + Ellipse("cp02", 0.0f, 0.0f))), "\"cp02\" is no checkpoint name"},
        {"two cp3",
         Map(Group(circuit + Ellipse("cp2", 1.0f, 1.0f) + Ellipse("cp3", 2.0f, 2.0f) +
                   Ellipse("cp3", 3.0f, 3.0f))),
         "two objects named \"cp3\""},
        {"gap", Map(Group(circuit + Ellipse("cp3", 1.0f, 1.0f))), "no cp2, though there is a cp3"},
        {"rectangle named cp1",
         Map(Group("<object name=\"cp1\" x=\"0\" y=\"0\" width=\"60\" height=\"60\"/>" + finish + start)),
         "\"cp1\" is a rectangle, not an ellipse"},
        {"point named cp1", Map(Group(Point("cp1", 0.0f, 0.0f) + finish + start)),
         "\"cp1\" is a point, not an ellipse"},
        {"cp1 from a template",
         Map(Group("<object name=\"cp1\" template=\"ring.tx\" x=\"0\" y=\"0\"/>" + finish + start)),
         "\"cp1\" is a rectangle, not an ellipse (it comes from the template ring.tx"},
        {"turned cp1", Map(Group(Ellipse("cp1", 0.0f, 0.0f, " rotation=\"45\"") + finish + start)),
         "\"cp1\" is rotated"},
        {"cp1 at no number",
         Map(Group("<object name=\"cp1\" x=\"nan\" y=\"0\"><ellipse/></object>" + finish + start)),
         "\"cp1\" has a position that is not a number"},
        {"no finish", Map(Group(cp1 + start)), "no ellipse named \"finish\""},
        {"two finishes", Map(Group(circuit + finish)), "two objects named \"finish\""},
        {"finish as a point", Map(Group(cp1 + Point("finish", 0.0f, 0.0f) + start)),
         "\"finish\" is a point, not an ellipse"},
        {"no start", Map(Group(cp1 + finish)), "no point named \"start\""},
        {"two starts", Map(Group(circuit + start)), "two objects named \"start\""},
        {"start as an ellipse", Map(Group(cp1 + finish + Ellipse("start", 0.0f, 0.0f))),
         "\"start\" is an ellipse, not a point"},
        {"heading that is no number", Map(Group(cp1 + finish + Point("start", 0.0f, 0.0f, Heading("east")))),
         "\"start\" has the heading \"east\", not a number of degrees"},
        {"heading with a unit", Map(Group(cp1 + finish + Point("start", 0.0f, 0.0f, Heading("90deg")))),
         "\"start\" has the heading \"90deg\""},
        {"heading past a double", Map(Group(cp1 + finish + Point("start", 0.0f, 0.0f, Heading("1e400")))),
         "\"start\" has the heading \"1e400\", not a number of degrees"},
        {"infinite heading", Map(Group(cp1 + finish + Point("start", 0.0f, 0.0f, Heading("-inf")))),
         "\"start\" has the heading \"-inf\", not a number of degrees"},
        {"heading that is not a number",
         Map(Group(cp1 + finish + Point("start", 0.0f, 0.0f, Heading("nan")))),
         "\"start\" has the heading \"nan\", not a number of degrees"},
    };
    for (const RefusalCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts from a filled circuit, so that a partial write by a refused read would show. The
        // refused maps are all served as oval.tmx, so their name could not pass for the shipped
        // one.
        Circuit read = ShippedCircuit();
        std::string reason;
        EXPECT_FALSE(Read(c.map, read, reason, c.loadMap));
        // A match at position 0 means that the reason begins with the expected text. A row may
        // therefore stop early, as the template row does in the middle of a bracket.
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        // The reason has to stay on one line, also where it quotes names and values out of the
        // map.
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        // A refused circuit leaves the one it was given as it was.
        EXPECT_EQ(read.name, "map1.tmx");
        EXPECT_EQ(read.checkpoints.size(), 4u);
    }
}

TEST_F(CircuitReader, RefusesFilesItCannotReadOrKeyInTheSaveFile)
{
    struct FileCase
    {
        const char *name;
        std::string path;
        std::string reason;
    };
    const std::string good = Map(Group(Ellipse("cp1", 0.0f, 0.0f) + finish + start));
    const std::vector<FileCase> cases = {
        {"missing", "/maps/none.tmx", "the file cannot be read"},
        // "a|" would make its key the start of the key of a map named "a||b.tmx".
        {"bar in the name", "/maps/a|b.tmx", "its file name holds \"|\""},
        {"line break in the name", "/maps/a\nb.tmx", "its file name holds \"|\" or a control character"},
    };
    for (const FileCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both badly named files exist and hold a good map, so the name is the only thing left to
        // refuse them for. The path of the first row is left out on purpose.
        files = {{"/maps/a|b.tmx", good}, {"/maps/a\nb.tmx", good}};
        Circuit circuit;
        std::string reason;
        // Calls the reader directly, because the fixture's Read serves and reads nothing but
        // mapPath.
        EXPECT_FALSE(ReadCircuitFile(c.path, "", circuit, reason));
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
    }
}

// The shipped map carries the game's fixed race points as data; read back, they are exactly the
// constants the race uses without a map.
TEST(ShippedCircuitFile, HoldsExactlyTheRacesOwnPoints)
{
    Circuit circuit;
    std::string reason;
    // This is a plain TEST without the fixture, so no files are served from memory and the map
    // comes from its real path.
    ASSERT_TRUE(ReadCircuitFile(RayTiled::gameMapPath, "", circuit, reason)) << reason;
    const Circuit shipped = ShippedCircuit();
    // An assertion and not an expectation, since the loop below indexes the circuit's checkpoints
    // by the size of the constants.
    ASSERT_EQ(circuit.checkpoints.size(), checkpointPositions.size());
    for (size_t i = 0; i < checkpointPositions.size(); i++)
    {
        EXPECT_EQ(circuit.checkpoints[i].name, "cp" + std::to_string(i + 1));
        // Compared bit for bit because the id is worked out from the bits of these floats: a
        // difference in the last place would look the same in the race but give the map another
        // id.
        EXPECT_TRUE(SamePosition(circuit.checkpoints[i].position, checkpointPositions[i])) << i;
    }
    EXPECT_TRUE(SamePosition(circuit.finish, finishPos));
    EXPECT_TRUE(SamePosition(circuit.start, raceStartPos)) << circuit.start.x << ", " << circuit.start.y;
    EXPECT_EQ(circuit.startHeading, raceStartHeading);
    EXPECT_EQ(circuit.name, shipped.name);
    // Its file and the race's own points are one layout, so one id.
    EXPECT_EQ(circuit.id, shipped.id);
    // The shipped circuit has a score key of its own, where other circuits get "best:" and their
    // id. Its time key has the usual form.
    EXPECT_EQ(shipped.keys.score, "score");
    EXPECT_EQ(shipped.keys.time, "time:" + shipped.id);
    EXPECT_EQ(shipped.keys.legacyScore, "");
    // Read from anywhere, a map of the shipped layout is the shipped circuit, with its records.
    EXPECT_EQ(circuit.keys.score, "score");
    EXPECT_EQ(circuit.keys.legacyScore, "");
}

// The shipped circuits are named by their maps and carry a target time (that the autopilot of
// the tests beats).
TEST(ShippedCircuitFile, TheShippedMapsNameTheirCircuitsAndSetATarget)
{
    // The paths are relative, so the tests must run from the folder that holds assets. A new
    // target time or name in one of these maps has to be entered here too.
    const struct
    {
        const char *path;
        const char *title;
        float targetTime;
    } cases[] = {
        {RayTiled::gameMapPath, "LONG HAUL", 66.0f},
        {"./assets/circuits/figure8.tmx", "FIGURE EIGHT", 71.0f},
        {"./assets/circuits/sandtrap.tmx", "SAND TRAP", 49.0f},
    };
    for (const auto &c : cases)
    {
        Circuit circuit;
        std::string reason;
        ASSERT_TRUE(ReadCircuitFile(c.path, "", circuit, reason)) << c.path << ": " << reason;
        EXPECT_EQ(circuit.title, c.title) << c.path;
        // Compares an optional with a plain float. An optional without a value equals no float, so
        // a map that lost its target time fails here as well.
        EXPECT_EQ(circuit.targetTime, c.targetTime) << c.path;
    }
}

namespace
{
std::string MapWithProperties(const std::string &properties, const std::string &objects)
{
    // The properties become those of the map itself, not of the group. With an empty argument the
    // map still gets a properties element, just one with nothing in it.
    return Map("<properties>" + properties + "</properties>\n" + Group(objects));
}

// Built from finish and start, so it must stay below them: strings at namespace scope in one file
// are initialised from top to bottom, and above them it would join strings that do not exist yet.
const std::string ovalObjects =
    Ellipse("cp1", 548.0f, 53.0f) + Ellipse("cp2", 300.0f, 80.5f) + finish + start;
} // namespace

// The id follows the layout the race is driven on, and nothing else: not the file's name or
// folder, not its author's name for it, not what else the group holds or the order it is in.
TEST_F(CircuitReader, IdFollowsTheLayoutAlone)
{
    Circuit base;
    std::string reason;
    ASSERT_TRUE(Read(Map(Group(ovalObjects)), base, reason)) << reason;
    // Sixteen hex digits hold the 64 bits of the hash, so leading zeros have to be kept. Capitals
    // would fail the next check.
    ASSERT_EQ(base.id.size(), 16u);
    EXPECT_EQ(base.id.find_first_not_of("0123456789abcdef"), std::string::npos) << base.id;

    struct Case
    {
        const char *what;
        std::string map;
        bool sameId;
    };
    // Each row is compared with the base layout, whose start has no heading property and so faces
    // 180. A heading of 540 is the same layout because 540 - 360 = 180, while 90 is another.
    // Writing ordered as false equals leaving it out; true changes the race and with it the id.
    const Case cases[] = {
        {"a name and a target time",
         MapWithProperties("<property name=\"name\" value=\"Ring\"/>"
                           "<property name=\"targetTime\" type=\"float\" value=\"61\"/>",
                           ovalObjects),
         true},
        {"objects in another order with a tree among them",
         Map(Group(start + "<object name=\"tree\" x=\"5\" y=\"5\"/>\n" + finish +
                   Ellipse("cp2", 300.0f, 80.5f) + Ellipse("cp1", 548.0f, 53.0f))),
         true},
        {"a checkpoint moved by a pixel",
         Map(Group(Ellipse("cp1", 549.0f, 53.0f) + Ellipse("cp2", 300.0f, 80.5f) + finish + start)), false},
        {"two checkpoints swapped",
         Map(Group(Ellipse("cp2", 548.0f, 53.0f) + Ellipse("cp1", 300.0f, 80.5f) + finish + start)), false},
        {"the finish moved",
         Map(Group(Ellipse("cp1", 548.0f, 53.0f) + Ellipse("cp2", 300.0f, 80.5f) +
                   Ellipse("finish", 101.0f, 50.0f) + start)),
         false},
        {"the start moved",
         Map(Group(Ellipse("cp1", 548.0f, 53.0f) + Ellipse("cp2", 300.0f, 80.5f) + finish +
                   Point("start", 120.0f, 41.0f))),
         false},
        {"the start turned",
         Map(Group(Ellipse("cp1", 548.0f, 53.0f) + Ellipse("cp2", 300.0f, 80.5f) + finish +
                   Point("start", 120.0f, 40.0f, Heading("90")))),
         false},
        {"a heading a whole turn round",
         Map(Group(Ellipse("cp1", 548.0f, 53.0f) + Ellipse("cp2", 300.0f, 80.5f) + finish +
                   Point("start", 120.0f, 40.0f, Heading("540")))),
         true},
        {"a third checkpoint", Map(Group(ovalObjects + Ellipse("cp3", 10.0f, 10.0f))), false},
        {"any order, said so",
         MapWithProperties("<property name=\"ordered\" type=\"bool\" value=\"false\"/>", ovalObjects), true},
        {"the checkpoints in order",
         MapWithProperties("<property name=\"ordered\" type=\"bool\" value=\"true\"/>", ovalObjects), false},
    };
    for (const Case &c : cases)
    {
        Circuit circuit;
        ASSERT_TRUE(Read(c.map, circuit, reason)) << c.what << ": " << reason;
        // Compares two answers, whether the ids match and whether they should, so one line serves
        // both the rows that keep the id and those that change it.
        EXPECT_EQ(circuit.id == base.id, c.sameId) << c.what;
    }

    // The same layout in another file and folder is the same circuit; another layout under the
    // same file name in another folder is not, and the two never share a record.
    files = {{"/elsewhere/renamed.tmx", Map(Group(ovalObjects))},
             {"/other/oval.tmx", Map(Group(Ellipse("cp1", 10.0f, 10.0f) + finish + start))}};
    Circuit renamed;
    Circuit namesake;
    ASSERT_TRUE(ReadCircuitFile("/elsewhere/renamed.tmx", "", renamed, reason)) << reason;
    ASSERT_TRUE(ReadCircuitFile("/other/oval.tmx", "", namesake, reason)) << reason;
    EXPECT_EQ(renamed.id, base.id);
    EXPECT_EQ(renamed.keys.score, base.keys.score);
    EXPECT_NE(namesake.id, base.id);
    EXPECT_NE(namesake.keys.score, base.keys.score);
    EXPECT_NE(namesake.keys.time, base.keys.time);
}

// The id covers the ground: which cells are which surface, the map's surface and outside; not the
// pictures drawn over them. A map without surfaces keeps the id of its points alone.
TEST_F(CircuitReader, TheIdCoversTheSurfacesButNotThePictures)
{
    // Tiles 1 and 2 are plain road pictures, 3 grass and 4 a wall; the layer's cells are given.
    const auto painted = [](const std::string &cells, const std::string &properties = "",
                            const std::string &image = "ground.png")
    {
        // A cell holds firstgid plus the tile's id, so tile id 2 is cell 3 (grass) and id 3 is
        // cell 4 (wall). Cells run row by row: "1,4,3,2" is road and wall above grass and road. No
        // picture is served from memory, and the circuit is read all the same.
        return Map(
            properties + "<tileset firstgid=\"1\" tilewidth=\"16\" tileheight=\"16\"><image source=\"" +
            image +
            "\" width=\"64\" height=\"16\"/>"
            "<tile id=\"2\"><properties><property name=\"surface\" value=\"grass\"/></properties></tile>"
            "<tile id=\"3\"><properties><property name=\"surface\" value=\"wall\"/></properties></tile>"
            "</tileset><layer id=\"1\" name=\"ground\" width=\"2\" height=\"2\"><data encoding=\"csv\">" +
            cells + "</data></layer>" + Group(ovalObjects));
    };
    const auto property = [](const std::string &name, const std::string &value)
    { return "<properties><property name=\"" + name + "\" value=\"" + value + "\"/></properties>"; };
    std::string reason;
    Circuit plain;
    ASSERT_TRUE(Read(Map(Group(ovalObjects)), plain, reason)) << reason;
    Circuit walled;
    ASSERT_TRUE(Read(painted("1,4,3,2"), walled, reason)) << reason;
    EXPECT_NE(walled.id, plain.id);
    struct Case
    {
        const char *what;
        std::string map;
        // A reference and not a copy, because the last check of the loop compares its address with
        // that of walled to learn which circuit the row is measured against.
        const Circuit &sameAs;
        bool same;
    };
    // "2,4,3,1" swaps the two road pictures of "1,4,3,2" and leaves wall and grass where they
    // were, so the id stays. "4,1,3,2" moves the wall from the top right cell to the top left, and
    // the id changes.
    const Case cases[] = {
        {"road pictures only", painted("1,2,2,1"), plain, true},
        {"road declared as the map's surface", painted("1,2,2,1", property("surface", "road")), plain, true},
        {"other road pictures under the same surfaces", painted("2,4,3,1"), walled, true},
        {"the same surfaces from another picture", painted("1,4,3,2", "", "other.png"), walled, true},
        {"a wall moved", painted("4,1,3,2"), walled, false},
        {"a wall become grass", painted("1,3,3,2"), walled, false},
        {"the map's surface grass", painted("1,2,2,1", property("surface", "grass")), plain, false},
        {"outside a wall", painted("1,4,3,2", property("outside", "wall")), walled, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Circuit circuit;
        ASSERT_TRUE(Read(c.map, circuit, reason)) << reason;
        EXPECT_EQ(circuit.id == c.sameAs.id, c.same);
        // A surface layout is expected for the rows measured against walled, which all have wall
        // or grass cells, and for the one plain row whose id differs, where the map's own surface
        // is grass. The two rows with nothing but road must have none, which is what keeps their
        // id equal to that of the points alone.
        EXPECT_EQ(circuit.surfaceLayout.has_value(), &c.sameAs == &walled || !c.same);
    }
}

// The id is the same on every machine and in every build: records and shared files carry it.
TEST(CircuitIdValue, IsFixedForAGivenLayout)
{
    // Filled in by hand, so the points are race coordinates already and no map reading affects the
    // result. The values 1 to 6 all differ, so hashing two fields in the wrong order would change
    // the id.
    Circuit circuit;
    circuit.checkpoints = {{"cp1", {1.0f, 2.0f}}};
    circuit.finish = {3.0f, 4.0f};
    circuit.start = {5.0f, 6.0f};
    circuit.startHeading = 0.0f;
    const std::string id = CircuitId(circuit);
    // -0 has its sign bit set, so hashing the raw bits would give a second id to the same heading.
    // CircuitId has to treat the two as one.
    circuit.startHeading = -0.0f;
    EXPECT_EQ(CircuitId(circuit), id) << "-0 and 0 are one heading";
    // 64-bit FNV-1a over the words 1 (one checkpoint), then the bits of 1, 2, 3, 4, 5, 6 and 0
    // as floats, each low byte first, worked out apart from the game.
    EXPECT_EQ(id, "3e2d73cc4e30c8a9");
}

TEST_F(CircuitReader, NameAndTargetTimeComeFromTheMapsProperties)
{
    struct Case
    {
        const char *what;
        std::string properties;
        bool read;
        std::string title;
        float target; // 0 for none
    };
    // Characters the font lacks become blanks, one for each character and not for each byte: the
    // colon, the space and the two-byte \xc3\xa9 give the three blanks before T. Blanks at the end
    // are dropped, and a name with nothing left falls back to the file name. The alphabet is cut
    // after its twentieth letter, T.
    const Case cases[] = {
        {"no properties", "", true, "OVAL", 0.0f},
        {"a name in small letters", "<property name=\"name\" value=\"Dusty ring 2\"/>", true, "DUSTY RING 2",
         0.0f},
        {"characters the font lacks", "<property name=\"name\" value=\"Lake-side: \xc3\xa9t\xc3\xa9!\"/>",
         true, "LAKE SIDE   T", 0.0f},
        {"only characters the font lacks", "<property name=\"name\" value=\"!?!\"/>", true, "OVAL", 0.0f},
        {"a name past twenty characters", "<property name=\"name\" value=\"abcdefghijklmnopqrstuvwxyz\"/>",
         true, "ABCDEFGHIJKLMNOPQRST", 0.0f},
        {"an empty name", "<property name=\"name\" value=\"\"/>", true, "OVAL", 0.0f},
        {"a target time", "<property name=\"targetTime\" type=\"float\" value=\"65.5\"/>", true, "OVAL",
         65.5f},
        {"a target time of nothing", "<property name=\"targetTime\" type=\"float\" value=\"0\"/>", false, "",
         0.0f},
        {"a negative target time", "<property name=\"targetTime\" type=\"float\" value=\"-3\"/>", false, "",
         0.0f},
        {"a target time in words", "<property name=\"targetTime\" value=\"soon\"/>", false, "", 0.0f},
        {"a target time past a day", "<property name=\"targetTime\" type=\"float\" value=\"1e9\"/>", false,
         "", 0.0f},
    };
    for (const Case &c : cases)
    {
        Circuit circuit;
        std::string reason;
        const bool read = Read(MapWithProperties(c.properties, ovalObjects), circuit, reason);
        ASSERT_EQ(read, c.read) << c.what << ": " << reason;
        if (!read)
        {
            // The reason must name the property at fault. The circuit is not looked at after a
            // refusal, so the title and target in such rows are fillers.
            EXPECT_NE(reason.find("targetTime"), std::string::npos) << c.what << ": " << reason;
            continue;
        }
        EXPECT_EQ(circuit.title, c.title) << c.what;
        // 0 can stand for no target because a target time of 0 is itself refused, so no circuit
        // that was read can hold it.
        EXPECT_EQ(circuit.targetTime.value_or(0.0f), c.target) << c.what;
    }
}

// The medals come with the target time, from its defaults and the medal times the map sets,
// read as the target is; a medal time without a target, or faster than a better medal, is
// refused with the reason.
TEST_F(CircuitReader, MedalsComeFromTheTargetTimeAndTheMedalTimesTheMapSets)
{
    const auto property = [](const char *name, const char *value)
    { return std::string("<property name=\"") + name + "\" type=\"float\" value=\"" + value + "\"/>"; };
    struct Case
    {
        const char *what;
        std::string properties;
        std::optional<Medals> medals; // none: no medals, or refused when reason is set
        const char *reason;           // a part of the refusal's reason; empty when it is read
    };
    // Medal times are in hundredths of a second, the target first, then gold, silver and bronze.
    // The default silver and bronze equal 1.2 and 1.5 times the target rounded up to a whole
    // second: 64.5 gives 77.4, so 7800, and 96.75, so 9700. With silver set to 100 and a target of
    // 60, the default bronze of 90 would be faster than silver, so it is raised to 10000.
    const Case cases[] = {
        {"no target time", "", std::nullopt, ""},
        {"the defaults", property("targetTime", "66"), Medals{6600, 7000, 8000, 9900}, ""},
        {"a target in hundredths", property("targetTime", "64.5"), Medals{6450, 6900, 7800, 9700}, ""},
        {"every medal set",
         property("targetTime", "60") + property("goldTime", "61.5") + property("silverTime", "63") +
             property("bronzeTime", "65.25"),
         Medals{6000, 6150, 6300, 6525}, ""},
        {"silver alone set", property("targetTime", "60") + property("silverTime", "100"),
         Medals{6000, 6400, 10000, 10000}, ""},
        {"a gold faster than the target", property("targetTime", "60") + property("goldTime", "59"),
         std::nullopt, "the map's goldTime 59 is faster than its targetTime 60"},
        {"a bronze faster than the silver",
         property("targetTime", "60") + property("silverTime", "80") + property("bronzeTime", "79.99"),
         std::nullopt, "the map's bronzeTime 79.99 is faster than its silverTime 80"},
        {"a medal time without a target", property("goldTime", "70"), std::nullopt,
         "the map's goldTime has no targetTime to go with"},
        {"a silver time in words", property("targetTime", "60") + property("silverTime", "slow"),
         std::nullopt, "the map's silverTime is \"slow\", not a number of seconds above 0 and up to a day"},
        {"a bronze time of nothing", property("targetTime", "60") + property("bronzeTime", "0"), std::nullopt,
         "the map's bronzeTime is \"0\""},
        {"a bad target before its medals", property("targetTime", "-1") + property("goldTime", "70"),
         std::nullopt, "the map's targetTime is \"-1\""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Circuit circuit;
        std::string reason;
        const bool read = Read(MapWithProperties(c.properties, ovalObjects), circuit, reason);
        // A row without a reason expects the map to be read; the medals column alone could not
        // tell, since it is empty both for a refusal and for a map without a target.
        EXPECT_EQ(read, std::string(c.reason).empty()) << reason;
        if (!read)
        {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
            continue;
        }
        EXPECT_EQ(circuit.medals, c.medals);
        // Medals and target time come together or not at all, so code that finds one may count on
        // the other.
        EXPECT_EQ(circuit.targetTime.has_value(), circuit.medals.has_value());
    }
}

// The map's bool property "ordered", as Tiled writes it, asks for the checkpoints in their order;
// without it they count in any order, and anything else than true or false is refused.
TEST_F(CircuitReader, TheOrderComesFromTheMapsProperty)
{
    const struct
    {
        const char *what;
        std::string properties;
        bool read;
        // Only looked at when the map is read; in the refused rows it is a filler.
        bool ordered;
    } cases[] = {
        {"no property", "", true, false},
        {"true", "<property name=\"ordered\" type=\"bool\" value=\"true\"/>", true, true},
        {"false", "<property name=\"ordered\" type=\"bool\" value=\"false\"/>", true, false},
        {"another property's true", "<property name=\"order\" type=\"bool\" value=\"true\"/>", true, false},
        {"a word", "<property name=\"ordered\" value=\"yes\"/>", false, false},
        {"a number", "<property name=\"ordered\" type=\"int\" value=\"1\"/>", false, false},
        {"capitals", "<property name=\"ordered\" value=\"True\"/>", false, false},
    };
    for (const auto &c : cases)
    {
        // A fresh circuit for each row, so that the true of one row cannot carry over into the
        // next, where false is expected.
        Circuit circuit;
        std::string reason;
        const bool read = Read(MapWithProperties(c.properties, ovalObjects), circuit, reason);
        ASSERT_EQ(read, c.read) << c.what << ": " << reason;
        if (!read)
        {
            // The values are matched exactly: "yes", "1" and "True" are refused with a reason that
            // names the property, and do not quietly count as false.
            EXPECT_NE(reason.find("ordered"), std::string::npos) << c.what << ": " << reason;
            continue;
        }
        EXPECT_EQ(circuit.ordered, c.ordered) << c.what;
    }
    // The game's own circuits take any order.
    EXPECT_FALSE(ShippedCircuit().ordered);
}
