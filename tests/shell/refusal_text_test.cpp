// The few words of why a map is refused that the title shows under its name: for the readers'
// reasons, what is wrong in a few words with a detail where one helps; for any other, the
// reason's first clause; in the pixel font's capitals, in two lines of the title's width at most.
// The readers' reasons as they give them, and as the game's reading of map files made here gives
// them, so a reworded reason that no longer comes out short is caught.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "shell/circuit_option.h"
#include "shell/refusal_text.h"
#include "sprites/glyph_layout.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace
{
struct RefusalCase
{
    std::string reason;
    const char *shown;
};

// The short text fits the title: capitals, digits and what else the font draws, lines of its width.
void ExpectFitsTheTitle(const std::string &shown)
{
    size_t lineLength = 0;
    size_t lines = shown.empty() ? 0 : 1;
    for (const char ch : shown)
    {
        if (ch == '\n')
        {
            lines++;
            lineLength = 0;
            continue;
        }
        lineLength++;
        EXPECT_LE(lineLength, maxRefusalLineLength);
        EXPECT_TRUE(ch == ' ' || (FindGlyphPlace(ch) != nullptr && !(ch >= 'a' && ch <= 'z'))) << ch;
    }
    EXPECT_LE(lines, maxRefusalLines);
}

TEST(ShortRefusal, SaysWhatIsWrongInAFewWordsInTheFontAndTwoLinesOfTheTitle)
{
    const std::string byReader = "the game's map reader does not load it: ";
    const std::string tileset = "its tileset file ./circuits/sets/road.tsx";
    const std::string tooLarge =
        " is too large to read: a map's files may take 96 MiB together, text and parsing";
    const std::vector<RefusalCase> cases = {
        // The map's own file.
        {"the file is not XML: No document element found at byte 8", "NOT A MAP\nNOT XML AT BYTE 8"},
        {"the file cannot be read: No such file or directory", "MAP MISSING"},
        {"the file cannot be read: Permission denied", "MAP UNREADABLE\nPERMISSION DENIED"},
        {"the file cannot be read", "MAP UNREADABLE"},
        {"the file is not a regular file", "MAP NOT A FILE"},
        {"the file" + tooLarge, "MAP TOO LARGE"},
        {"no map element, so not a Tiled map", "NOT A TILED MAP"},
        {"the map's orientation is \"isometric\"; the game reads only orthogonal maps", "MAP NOT ORTHOGONAL"},
        {"out of memory", "OUT OF MEMORY"},
        // What the map reader says of a separate tileset, and of the map.
        {byReader + tileset + " cannot be read: No such file or directory", "TILESET MISSING"},
        {byReader + tileset + " cannot be read: Not a directory", "TILESET MISSING"},
        {byReader + tileset + " cannot be read: Permission denied", "TILESET UNREADABLE\nPERMISSION DENIED"},
        {byReader + tileset + " is not XML: Start-end tags mismatch at byte 146",
         "TILESET NOT XML\nAT BYTE 146"},
        {byReader + tileset + " is not a regular file", "TILESET NOT A FILE"},
        {byReader + tileset + tooLarge, "TILESET TOO LARGE"},
        {byReader + "it holds no tileset", "NO TILESET"},
        {byReader + "out of memory", "OUT OF MEMORY"},
        // A failure of the map reader it has no few words for: its own first clause.
        {byReader + "its layers hold nothing: none at all", "ITS LAYERS HOLD NOTHING"},
        // The circuit's.
        {"its file name holds \"|\" or a control character, which cannot be a key of the save file",
         "BAD FILE NAME"},
        {"no object group named \"checkpoints\" among the map's layers",
         "NO OBJECT GROUP NAMED\nCHECKPOINTS"},
        {"\"start\" has the heading \"inf\", not a number of degrees", "BAD START HEADING"},
        {"the map's targetTime is \"-3\", not a number of seconds above 0 and up to a day",
         "BAD TARGET TIME"},
        {"the map's ordered is \"yes\", not true or false", "ORDERED NOT TRUE OR FALSE"},
        {"no cp3, though there is a cp4", "NO CP3 THOUGH THERE IS A CP4"},
        {"\"cp1\" is a rectangle, not an ellipse", "CP1 IS A RECTANGLE NOT AN\nELLIPSE"},
        // Any other reason: its first clause, cut to the title's two lines.
        {"two objects named \"cp1|x\" <here> - \xc3\xa9t\xc3\xa9", "TWO OBJECTS NAMED CP1 X <HERE>\nT"},
        {"no point named \"start\" in the object group \"checkpoints\" of this map",
         "NO POINT NAMED START IN THE\nOBJECT GROUP CHECKPOINTS OF"},
        {"averyveryveryveryverylongwordindeed and more", "AVERYVERYVERYVERYVERYLONGWORDI\nAND MORE"},
        {"the file cannot be read: averyveryveryveryverylongwordindeed and more",
         "MAP UNREADABLE\nAVERYVERYVERYVERYVERYLONGWORDI"},
        {"", ""},
        {"  : after the colon", ""},
    };
    for (const RefusalCase &c : cases)
    {
        SCOPED_TRACE(c.reason);
        const std::string shown = ShortRefusal(c.reason);
        EXPECT_EQ(shown, c.shown);
        ExpectFitsTheTitle(shown);
    }
}

// Maps made here, refused by the game's own reading of a circuit, each with its short reason.
TEST(ShortRefusal, TheReadersReasonsForMapsComeOutShort)
{
    ScratchFolder scratch("zorvants-refusals");
    ASSERT_FALSE(scratch.path.empty());
    const fs::path &folder = scratch.path;
    const auto write = [&](const std::string &name, const std::string &text)
    { std::ofstream(folder / name, std::ios::binary) << text; };
    const std::string head =
        "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"16\" tileheight=\"16\">";
    const std::string tileset =
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\"><image "
        "source=\"t.png\" width=\"16\" height=\"16\"/></tileset>";
    const std::string group =
        "<objectgroup name=\"checkpoints\"><object name=\"cp1\" x=\"0\" y=\"0\" "
        "width=\"60\" height=\"60\"><ellipse/></object><object name=\"finish\" x=\"90\" "
        "y=\"0\" width=\"60\" height=\"60\"><ellipse/></object><object name=\"start\" "
        "x=\"120\" y=\"30\"><point/></object></objectgroup>";
    const auto circuit = [&](const std::string &properties)
    { return head + "<properties>" + properties + "</properties>" + tileset + group + "</map>"; };
    write("garbage.tmx", "garbage");
    write("broken.tmx", head + "<layer></map>");
    write("svg.tmx", "<svg/>");
    write("iso.tmx", "<map orientation=\"isometric\"/>");
    write("untiled.tmx", head + group + "</map>");
    write("sets.tmx", head + "<tileset firstgid=\"1\" source=\"none.tsx\"/>" + group + "</map>");
    write("broken_set.tmx", head + "<tileset firstgid=\"1\" source=\"broken.tsx\"/>" + group + "</map>");
    write("broken.tsx", "<tileset><image></tileset>");
    write("folder_set.tmx", head + "<tileset firstgid=\"1\" source=\"sets\"/>" + group + "</map>");
    fs::create_directory(folder / "sets");
    fs::create_directory(folder / "folder.tmx");
    write("nocp.tmx", head + tileset + "</map>");
    write("target.tmx", circuit("<property name=\"targetTime\" type=\"float\" value=\"soon\"/>"));
    write("ordered.tmx", circuit("<property name=\"ordered\" value=\"yes\"/>"));
    const std::vector<RefusalCase> cases = {
        {"garbage.tmx", "NOT A MAP\nNOT XML AT BYTE 6"},
        {"broken.tmx", "NOT A MAP\nNOT XML AT BYTE 91"},
        {"svg.tmx", "NOT A TILED MAP"},
        {"iso.tmx", "MAP NOT ORTHOGONAL"},
        {"untiled.tmx", "NO TILESET"},
        {"sets.tmx", "TILESET MISSING"},
        {"broken_set.tmx", "TILESET NOT XML\nAT BYTE 18"},
        {"folder_set.tmx", "TILESET NOT A FILE"},
        {"folder.tmx", "MAP NOT A FILE"},
        {"none.tmx", "MAP MISSING"},
        {"nocp.tmx", "NO OBJECT GROUP NAMED\nCHECKPOINTS"},
        {"target.tmx", "BAD TARGET TIME"},
        {"ordered.tmx", "ORDERED NOT TRUE OR FALSE"},
    };
    for (const RefusalCase &c : cases)
    {
        SCOPED_TRACE(c.reason);
        Circuit read;
        std::string reason;
        ASSERT_FALSE(ReadRaceableCircuit((folder / c.reason).string(), read, reason));
        EXPECT_EQ(ShortRefusal(reason), c.shown) << reason;
    }
}
} // namespace
