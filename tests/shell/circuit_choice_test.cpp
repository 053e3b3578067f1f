// The circuits of the title screen, through the real frame steps: the scan of the folders after
// the first frame, the choice by keys, gamepad and clicks, the choice the save file remembers,
// the records that follow the chosen circuit, and its line below the leaderboard.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/circuit_reader.h"
#include "race/leaderboard.h"
#include "race/medal_picture.h"
#include "race/medals.h"
#include "race/race_state.h"
#include "save/circuit_records.h"
#include "save/save_file.h"
#include "shell/circuit_line.h"
#include "shell/circuit_list.h"
#include "shell/circuit_option.h"
#include "shell/frame_drawing.h"
#include "shell/game_loop_testing.h"
#include "shell/medal_tally.h"
#include "shell/monitor_point.h"
#include "shell/next_frames.h"
#include "shell/title_pixels.h"
#include "shell/title_sprites.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "support/save_records.h"
#include "support/scratch_folder.h"
#include "support/scripted_input.h"
#include "support/virtual_screen.h"
#include "tiled/tmx_reader_testing.h"

namespace fs = std::filesystem;

namespace
{
// A circuit by the game's rules in a map of its own: a tileset, a road and the object group. cp1
// lies at the map point (x, 10), so every x is a layout, and an id, of its own.
std::string CircuitMap(int x, const std::string &properties = "")
{
    std::ostringstream map;
    map << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"16\" "
           "tileheight=\"16\">\n";
    if (!properties.empty())
    {
        map << " <properties>" << properties << "</properties>\n";
    }
    map << " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"1\" "
           "columns=\"1\"><image source=\"tiles.png\" width=\"16\" height=\"16\"/></tileset>\n"
        << " <layer id=\"1\" name=\"road\" width=\"2\" height=\"2\"><data "
           "encoding=\"csv\">1,1,1,1</data></layer>\n"
        << " <objectgroup id=\"2\" name=\"checkpoints\">\n"
        << "  <object name=\"cp1\" x=\"" << x
        << "\" y=\"10\" width=\"60\" height=\"60\"><ellipse/></object>\n"
        << "  <object name=\"finish\" x=\"100\" y=\"10\" width=\"60\" height=\"60\"><ellipse/></object>\n"
        << "  <object name=\"start\" x=\"130\" y=\"40\"><point/></object>\n"
        << " </objectgroup>\n</map>\n";
    return map.str();
}

std::string Name(const std::string &name)
{
    return "<property name=\"name\" value=\"" + name + "\"/>";
}

std::string Target(const std::string &seconds)
{
    return "<property name=\"targetTime\" type=\"float\" value=\"" + seconds + "\"/>";
}

std::string ReadText(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The colours of the circuit's line: its texts, over the dark band on the tests' white cells.
constexpr Color lineText = {255, 255, 255, 255};
constexpr Color metTarget = {0, 228, 48, 255};
constexpr Color bandOverCells = {96, 96, 96, 255};

// Pixels of a colour in a strip of the virtual screen.
int CountPixels(const Image &image, int top, int bottom, Color color)
{
    int count = 0;
    for (int y = top; y < bottom; y++)
    {
        for (int x = 0; x < image.width; x++)
        {
            count += PixelIs(image, x, y, color, 2) ? 1 : 0;
        }
    }
    return count;
}

enum class Arrow
{
    None,
    Previous,
    Next,
    Beside, // left of "<", out of its reach
    Play,   // the title's Play, where the pointer stays
};

// What the player does in one frame: keys and gamepad buttons going down, the left stick's x,
// a click.
struct FrameInput
{
    std::set<int> keys;
    std::set<int> padButtons;
    float stickX = 0.0f;
    Arrow click = Arrow::None;
};

FrameInput Keys(std::set<int> keys)
{
    FrameInput input;
    input.keys = std::move(keys);
    return input;
}

FrameInput PadButton(int button)
{
    FrameInput input;
    input.padButtons = {button};
    return input;
}

FrameInput Stick(float x)
{
    FrameInput input;
    input.stickX = x;
    return input;
}

FrameInput ClickOn(Arrow arrow)
{
    FrameInput input;
    input.click = arrow;
    return input;
}

// The maps the map reader reads, frame by frame.
class MapReads
{
public:
    MapReads()
        : guard(RayTiled::SetFileTextReader(
              [this](const std::string &path, std::string &text)
              {
                  if (fs::path(path).extension() == ".tmx")
                  {
                      thisFrame.insert(path);
                      all.push_back(path);
                  }
                  std::ifstream file(path, std::ios::binary);
                  std::stringstream read;
                  read << file.rdbuf();
                  text = read.str();
                  return static_cast<bool>(file);
              }))
    {
    }

    void EndFrame()
    {
        mostInAFrame = std::max(mostInAFrame, thisFrame.size());
        thisFrame.clear();
    }

    std::vector<std::string> all; // every read, in order
    size_t mostInAFrame = 0;

private:
    std::set<std::string> thisFrame;
    SeamGuard guard;
};

// The game in a folder of its own: ./assets with the shipped map, ./assets/circuits and the
// player's ./circuits, and a save file there; the title screen's test sprites.
class CircuitChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGlContext();
        ASSERT_FALSE(scratch.path.empty());
        inside.emplace(scratch.path);
        Fresh();
    }

    void TearDown() override
    {
        inside.reset();
    }

    // An empty folder and a game before start-up; a case of a table starts here.
    void Fresh()
    {
        ResetGameStores();
        scratch.Empty();
        fs::create_directories("assets/circuits");
        fs::create_directories("circuits");
        for (const char *file : {"map1.tmx", "road.tsx", "map_road.png", "map_markers.png"})
        {
            fs::create_symlink(fs::path(ZORVANTS_SOURCE_DIR) / "assets" / file, fs::path("assets") / file);
        }
        game.saveFileName = (scratch.path / "sav").string();
        game.saveEnabled = true;
        RegisterTitleSprites();
        OpenVirtualScreen();
        script.held.clear();
        script.pressed.clear();
        script.buttonsPressed.clear();
        script.mouse = {0.0f, 0.0f};
        script.gamepads[0] = {};
    }

    static void WriteFile(const fs::path &path, const std::string &text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    // The circuit of a map as the game reads it, for its keys and id.
    static Circuit Read(const std::string &path)
    {
        Circuit circuit;
        std::string reason;
        EXPECT_TRUE(ReadCircuitFile(path, "", circuit, reason)) << path << ": " << reason;
        return circuit;
    }

    void Frame()
    {
        RunFrame();
        script.EndFrame();
        if (reads)
        {
            reads->EndFrame();
        }
    }

    // Title frames until the condition holds, a few seconds of them at most: the frames it took,
    // or -1.
    int FramesUntil(const std::function<bool()> &condition)
    {
        for (int frame = 1; frame <= 3 * GameState::framesPerSecond; frame++)
        {
            Frame();
            if (condition())
            {
                return frame;
            }
        }
        return -1;
    }

    // A map written anew, a second after it was last, as an editor saves it.
    static void Rewrite(const fs::path &path, const std::string &text)
    {
        const fs::file_time_type before = fs::last_write_time(path);
        WriteFile(path, text);
        fs::last_write_time(path, before + std::chrono::seconds(1));
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; i++)
        {
            Frame();
        }
    }

    void Apply(const FrameInput &input)
    {
        script.held = input.keys;
        script.pressed = input.keys;
        ScriptedGamepad &pad = script.gamepads[0];
        pad.connected = true;
        pad.held = input.padButtons;
        pad.pressed = input.padButtons;
        pad.axes = {{GAMEPAD_AXIS_LEFT_X, input.stickX}};
        if (input.click == Arrow::Play)
        {
            // Play goes by the pointer of the frame before, so a click on it counts from the
            // second frame of clicks on.
            script.mouse = MonitorPoint({60.0f, 53.0f});
            script.buttonsPressed = {MOUSE_BUTTON_LEFT};
        }
        else if (input.click != Arrow::None)
        {
            const CircuitLine line = CurrentCircuitLine();
            const Rectangle arrow =
                input.click == Arrow::Next ? NextCircuitButton(line) : PreviousCircuitButton(line);
            const float shift = input.click == Arrow::Beside ? -12.0f : 0.0f;
            script.mouse = MonitorPoint({arrow.x + arrow.width / 2.0f - 2.0f + shift, arrow.y + 4.0f});
            script.buttonsPressed = {MOUSE_BUTTON_LEFT};
        }
        Frame();
        script.held.clear();
        script.buttonsPressed.clear();
    }

    static std::string ChosenTitle()
    {
        return circuitList.entries[circuitList.chosen].circuit.title;
    }

    static std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (const ListedCircuit &entry : circuitList.entries)
        {
            titles.push_back(entry.circuit.title);
        }
        return titles;
    }

    static int32_t UserScore()
    {
        for (const LeaderboardEntry &entry : RankLeaderboard())
        {
            if (entry.name == "USER")
            {
                return entry.score;
            }
        }
        return -1;
    }

    // The frame just drawn into the virtual screen, top row first.
    static Image Picture()
    {
        return ReadRenderTarget(virtualScreen);
    }

    ScratchFolder scratch{"zorvants-circuits"};
    std::optional<ScopedWorkingDirectory> inside;
    ScriptedInput script;
    std::unique_ptr<MapReads> reads; // counted while set
};

// The shipped circuit first, then assets/circuits, then the player's circuits, each in byte order
// of file name; only .tmx files directly in the folders, one map read a frame, and a map the game
// would not race listed under its file name with a few words of why, and one line that names it
// and gives the whole reason.
TEST_F(CircuitChoiceTest, ListsTheFoldersInByteOrderAndSaysWhyAMapIsRefused)
{
    WriteFile("assets/circuits/b.tmx", CircuitMap(10));
    WriteFile("assets/circuits/a.tmx", CircuitMap(20));
    WriteFile("assets/circuits/Z.tmx", CircuitMap(30));
    WriteFile("assets/circuits/notes.txt", CircuitMap(31));
    WriteFile("assets/circuits/upper.TMX", CircuitMap(32));
    fs::create_directories("assets/circuits/sub.tmx");
    WriteFile("assets/circuits/sub.tmx/c.tmx", CircuitMap(33));
    WriteFile("circuits/bad.tmx", "not a map");
    WriteFile("circuits/nocp.tmx",
              "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"16\" "
              "tileheight=\"16\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" "
              "tileheight=\"16\"><image source=\"t.png\" width=\"16\" "
              "height=\"16\"/></tileset></map>");
    WriteFile("circuits/mine.tmx", CircuitMap(40, Name("My own")));
    fs::create_symlink("../assets/circuits/a.tmx", "circuits/link.tmx");
    ASSERT_EQ(mkfifo("circuits/pipe.tmx", 0600), 0);

    testing::internal::CaptureStderr();
    // Nothing is looked at before the first frame is on screen.
    EXPECT_EQ(Titles(), std::vector<std::string>{"MAP1"});
    Frame();
    EXPECT_EQ(Titles(), std::vector<std::string>{"LONG HAUL"});
    size_t listed = 1;
    for (int frame = 0; frame < 12; frame++)
    {
        Frame();
        EXPECT_LE(circuitList.entries.size(), listed + 1) << "more than one map read in a frame";
        listed = circuitList.entries.size();
    }
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"LONG HAUL", "Z", "A", "B", "BAD", "LINK", "MY OWN", "NOCP"}));
    std::vector<std::string> refusals;
    for (const ListedCircuit &entry : circuitList.entries)
    {
        refusals.push_back(entry.refusal);
    }
    EXPECT_EQ(refusals, (std::vector<std::string>{"", "", "", "", "NOT A MAP\nNOT XML AT BYTE 8", "", "",
                                                  "NO OBJECT GROUP NAMED\nCHECKPOINTS"}));
    EXPECT_EQ(errors, "zorvants: circuit ./circuits/bad.tmx refused: the file is not XML: No document "
                      "element found at byte 8\n"
                      "zorvants: circuit ./circuits/nocp.tmx refused: no object group named \"checkpoints\" "
                      "among the map's layers\n");
    // The shipped circuit is still the chosen one, and shows.
    EXPECT_EQ(ChosenTitle(), "LONG HAUL");
    EXPECT_TRUE(CurrentCircuitLine().shown);
}

// Fifty circuits in the player's folder are listed while the title shows, no frame reading more
// than one of their maps.
TEST_F(CircuitChoiceTest, FiftyCircuitsAreListedOneMapAFrame)
{
    std::vector<std::string> expected = {"LONG HAUL"};
    for (int i = 49; i >= 0; i--)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "c%02d", i);
        WriteFile(std::string("circuits/") + name + ".tmx", CircuitMap(100 + i));
    }
    for (int i = 0; i < 50; i++)
    {
        char title[16];
        std::snprintf(title, sizeof(title), "C%02d", i);
        expected.push_back(title);
    }
    std::vector<std::set<std::string>> mapsReadPerFrame;
    std::set<std::string> mapsRead;
    const SeamGuard counted = RayTiled::SetFileTextReader(
        [&mapsRead](const std::string &path, std::string &text)
        {
            if (fs::path(path).extension() == ".tmx")
            {
                mapsRead.insert(path);
            }
            std::ifstream file(path, std::ios::binary);
            std::stringstream read;
            read << file.rdbuf();
            text = read.str();
            return static_cast<bool>(file);
        });
    for (int frame = 0; frame < 55; frame++)
    {
        Frame();
        mapsReadPerFrame.push_back(mapsRead);
        mapsRead.clear();
    }
    EXPECT_EQ(Titles(), expected);
    for (size_t frame = 0; frame < mapsReadPerFrame.size(); frame++)
    {
        EXPECT_LE(mapsReadPerFrame[frame].size(), 1u) << "frame " << frame;
    }
}

// However many maps the folders hold, the list holds 64 circuits: the first in its order.
TEST_F(CircuitChoiceTest, ListsAtMostSixtyFourCircuits)
{
    for (int i = 0; i < 70; i++)
    {
        char name[24];
        std::snprintf(name, sizeof(name), "circuits/c%02d.tmx", i);
        WriteFile(name, CircuitMap(100 + i));
    }
    testing::internal::CaptureStderr();
    Frames(80);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(circuitList.entries.size(), maxListedCircuits);
    EXPECT_EQ(circuitList.entries[1].circuit.title, "C00");
    EXPECT_EQ(circuitList.entries.back().circuit.title, "C62");
    EXPECT_EQ(errors, "zorvants: 7 circuit maps not listed: the title lists at most 64 circuits\n");
}

struct ChoiceCase
{
    const char *name;
    std::vector<FrameInput> frames;
    const char *chosen;
    int32_t userScore; // the chosen circuit's best score, on the leaderboard's USER row
};

// Left and Right, A and D, the D-pad, the left stick (one step a tilt) and clicks on the arrows
// step through the list, wrapping at both ends; the leaderboard shows the chosen circuit's best
// at once, and the race is the chosen circuit's.
TEST_F(CircuitChoiceTest, KeysGamepadAndClicksStepThroughTheListWrappingAtBothEnds)
{
    const FrameInput right = Keys({KEY_RIGHT});
    const std::vector<ChoiceCase> cases = {
        {"Right", {right}, "ALPHA", 1200},
        {"Right twice", {right, right}, "BETA", 0},
        {"Right past the last wraps to the first", {right, right, right}, "LONG HAUL", 40500},
        {"Left from the first wraps to the last", {Keys({KEY_LEFT})}, "BETA", 0},
        {"D", {Keys({KEY_D})}, "ALPHA", 1200},
        {"A", {Keys({KEY_A})}, "BETA", 0},
        {"Left and Right at once", {Keys({KEY_LEFT, KEY_RIGHT})}, "LONG HAUL", 40500},
        {"the D-pad's right", {PadButton(GAMEPAD_BUTTON_LEFT_FACE_RIGHT)}, "ALPHA", 1200},
        {"the D-pad's left", {PadButton(GAMEPAD_BUTTON_LEFT_FACE_LEFT)}, "BETA", 0},
        {"the stick held right for five frames",
         {Stick(0.9f), Stick(0.9f), Stick(0.9f), Stick(0.9f), Stick(0.9f)},
         "ALPHA",
         1200},
        {"the stick tilted right twice", {Stick(0.9f), Stick(0.0f), Stick(0.9f)}, "BETA", 0},
        {"the stick tilted left", {Stick(-0.9f)}, "BETA", 0},
        {"the stick within its dead zone", {Stick(0.2f), Stick(-0.2f)}, "LONG HAUL", 40500},
        {"a click on >", {ClickOn(Arrow::Next)}, "ALPHA", 1200},
        {"a click on <", {ClickOn(Arrow::Previous)}, "BETA", 0},
        {"a click beside <", {ClickOn(Arrow::Beside)}, "LONG HAUL", 40500},
    };
    for (const ChoiceCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        WriteFile("assets/circuits/a.tmx", CircuitMap(10, Name("Alpha")));
        WriteFile("circuits/b.tmx", CircuitMap(20, Name("Beta")));
        WriteFile(scratch.path / "sav",
                  "score||52,158,0,0\n" + SaveRecordLine(Read("./assets/circuits/a.tmx").keys.score, 1200));
        // The shipped circuit's best, loaded at start-up as the game loads it.
        LoadBestScore();
        Frames(4);
        ASSERT_EQ(Titles(), (std::vector<std::string>{"LONG HAUL", "ALPHA", "BETA"}));

        for (const FrameInput &input : c.frames)
        {
            Apply(input);
        }
        EXPECT_EQ(ChosenTitle(), c.chosen);
        EXPECT_EQ(race.circuit.id, circuitList.entries[circuitList.chosen].circuit.id);
        EXPECT_EQ(raceKeys.score, race.circuit.keys.score);
        EXPECT_EQ(UserScore(), c.userScore);
    }
}

// Enter races the chosen circuit: the truck is put on its start. While a race is being started,
// and before the title shows a circuit, nothing is chosen.
TEST_F(CircuitChoiceTest, EnterRacesTheChosenCircuitAndNothingIsChosenMeanwhile)
{
    WriteFile("circuits/b.tmx", CircuitMap(20, Name("Beta")));
    Apply(Keys({KEY_RIGHT}));
    EXPECT_EQ(circuitList.chosen, 0u) << "chosen before the title showed a circuit";
    Frames(3);
    ASSERT_EQ(Titles(), (std::vector<std::string>{"LONG HAUL", "BETA"}));

    Apply(Keys({KEY_RIGHT}));
    ASSERT_EQ(ChosenTitle(), "BETA");
    Apply(Keys({KEY_ENTER}));
    ASSERT_TRUE(game.transitionActive);
    EXPECT_EQ(game.truckPos.x, 256.0f - 130.0f);
    EXPECT_EQ(game.truckPos.y, 240.0f - 40.0f);
    EXPECT_EQ(race.circuit.name, "b.tmx");

    Apply(Keys({KEY_RIGHT}));
    EXPECT_EQ(ChosenTitle(), "BETA") << "chosen while the race was being started";
}

struct RememberedCase
{
    const char *name;
    std::string remembered;  // the map whose choice the save file remembers; empty for one that has gone
    std::string commandLine; // the map --circuit names, if any
    bool awaited;            // the title shows no circuit after the first frame
    const char *chosen;
};

// The choice the save file remembers is chosen again once the scan lists its circuit; until then
// the title shows no circuit rather than another for a moment. A circuit that has gone leaves the
// shipped one chosen, and the command line's choice holds for its run.
TEST_F(CircuitChoiceTest, TheRememberedChoiceIsChosenAgainIfItIsStillListed)
{
    const std::vector<RememberedCase> cases = {
        {"a circuit of the player's", "./circuits/b.tmx", "", true, "BETA"},
        {"the shipped circuit", "./assets/map1.tmx", "", false, "LONG HAUL"},
        {"a circuit that has gone", "", "", true, "LONG HAUL"},
        {"a circuit, and another on the command line", "./circuits/b.tmx", "./assets/circuits/a.tmx", false,
         "ALPHA"},
    };
    for (const RememberedCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        WriteFile("assets/circuits/a.tmx", CircuitMap(10, Name("Alpha")));
        WriteFile("circuits/b.tmx", CircuitMap(20, Name("Beta")));
        const uint32_t bits = c.remembered.empty() ? 0x12345678u : ChoiceBits(Read(c.remembered).id);
        WriteFile(scratch.path / "sav", SaveRecordLine(chosenCircuitKey, static_cast<int32_t>(bits)));
        if (!c.commandLine.empty())
        {
            std::string refused;
            ASSERT_TRUE(ChooseCircuit(c.commandLine, refused)) << refused;
        }
        Frame();
        EXPECT_EQ(CurrentCircuitLine().shown, !c.awaited) << "after the first frame";
        Frames(3);
        EXPECT_EQ(ChosenTitle(), c.chosen);
        EXPECT_TRUE(CurrentCircuitLine().shown);
        EXPECT_EQ(Titles(), (std::vector<std::string>{"LONG HAUL", "ALPHA", "BETA"}));
        // Not chosen by the player in this run: the line stays as the file holds it.
        for (const SaveRecord &record : RaceRecords(ChoiceToKeep()))
        {
            EXPECT_NE(record.key, chosenCircuitKey);
        }
    }
}

// Once the player chooses, the choice is kept as the low 32 bits of the circuit's id; the records
// go under the chosen circuit's keys.
TEST_F(CircuitChoiceTest, ThePlayersChoiceIsKeptWithTheChosenCircuitsRecords)
{
    WriteFile("circuits/b.tmx", CircuitMap(20, Name("Beta")));
    Frames(3);
    Apply(Keys({KEY_LEFT}));
    ASSERT_EQ(ChosenTitle(), "BETA");
    const Circuit beta = Read("./circuits/b.tmx");
    game.bestTime = 6433;
    const std::vector<SaveRecord> records = RaceRecords(ChoiceToKeep());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].key, beta.keys.score);
    EXPECT_EQ(records[1].key, beta.keys.time);
    EXPECT_EQ(records[1].value, 6433);
    EXPECT_EQ(records[2].key, chosenCircuitKey);
    EXPECT_EQ(static_cast<uint32_t>(records[2].value), ChoiceBits(beta.id));
    EXPECT_EQ(ChoiceBits("3e2d73cc4e30c8a9"), 0x4e30c8a9u);
}

struct WaitCase
{
    const char *name;
    FrameInput press;
    bool remembered; // the save file remembers a circuit still there, not one that has gone
    const char *raced;
};

// Play races the circuit the title shows. While the choice the save file remembers is still being
// listed, the title shows none, and Enter, the gamepad's south button and a click on Play do
// nothing, rather than race the shipped circuit in its place; once it shows, they race it. A
// remembered circuit that has gone leaves the shipped one to race once the listing is over.
TEST_F(CircuitChoiceTest, PlayWaitsUntilTheTitleShowsTheRememberedChoice)
{
    FrameInput clickPlay;
    clickPlay.click = Arrow::Play;
    const std::vector<WaitCase> cases = {
        {"Enter", Keys({KEY_ENTER}), true, "b.tmx"},
        {"the gamepad's south button", PadButton(GAMEPAD_BUTTON_RIGHT_FACE_DOWN), true, "b.tmx"},
        {"a click on Play", clickPlay, true, "b.tmx"},
        {"Enter, the remembered circuit gone", Keys({KEY_ENTER}), false, "map1.tmx"},
    };
    for (const WaitCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        // Listed one a frame after the first: a.tmx, then b.tmx, then the scan is over.
        WriteFile("circuits/a.tmx", CircuitMap(10, Name("Alpha")));
        WriteFile("circuits/b.tmx", CircuitMap(20, Name("Beta")));
        const uint32_t bits = c.remembered ? ChoiceBits(Read("./circuits/b.tmx").id) : 0x12345678u;
        WriteFile(scratch.path / "sav", SaveRecordLine(chosenCircuitKey, static_cast<int32_t>(bits)));
        int waited = 0;
        while (!CurrentCircuitLine().shown && waited < 6)
        {
            Apply(c.press);
            EXPECT_FALSE(game.transitionActive)
                << "a race started " << waited << " frames before the title showed a circuit";
            waited++;
        }
        ASSERT_TRUE(CurrentCircuitLine().shown);
        EXPECT_GE(waited, 3) << "the title showed the circuit before it was listed";
        Apply(c.press);
        ASSERT_TRUE(game.transitionActive) << "no race once the title showed the circuit";
        EXPECT_EQ(fs::path(race.circuit.mapPath).filename(), c.raced);
    }
}

// The save file's writes, told apart by the file each puts in the old one's place.
ino_t SaveInode(const fs::path &save)
{
    struct stat status = {};
    return stat(save.c_str(), &status) == 0 ? status.st_ino : 0;
}

struct SettleCase
{
    const char *name;
    std::vector<FrameInput> steps; // one a frame
    const char *chosen;
    bool written; // the choice differs from the one the file holds
};

// The player's choice is written soon after it is made, not only with a race's records or at
// shutdown: a burst of steps once, half a second after its last step, and steps that come back to
// the choice the file holds not at all. Every other line stays.
TEST_F(CircuitChoiceTest, TheChoiceIsWrittenOnceTheStepsHaveSettled)
{
    const FrameInput right = Keys({KEY_RIGHT});
    const FrameInput left = Keys({KEY_LEFT});
    const std::vector<SettleCase> cases = {
        {"one step", {right}, "BETA", true},
        {"a burst", {right, FrameInput(), right, right, FrameInput(), left}, "LONG HAUL", true},
        {"steps back to the choice held", {right, left}, "ALPHA", false},
    };
    // A frame time of a whole number of frames in half a second, exact in binary.
    script.frameTime = 1.0f / 16.0f;
    constexpr int settleFrames = 8;
    for (const SettleCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        WriteFile("assets/circuits/a.tmx", CircuitMap(10, Name("Alpha")));
        WriteFile("circuits/b.tmx", CircuitMap(20, Name("Beta")));
        const fs::path save = scratch.path / "sav";
        const std::string before =
            "keep||me\n" +
            SaveRecordLine(chosenCircuitKey,
                           static_cast<int32_t>(ChoiceBits(Read("./assets/circuits/a.tmx").id)));
        WriteFile(save, before);
        Frames(4);
        ASSERT_EQ(ChosenTitle(), "ALPHA");
        ino_t inode = SaveInode(save);
        int writes = 0;
        const auto countWrites = [&]
        {
            const ino_t now = SaveInode(save);
            writes += now != inode ? 1 : 0;
            inode = now;
        };
        for (const FrameInput &step : c.steps)
        {
            Apply(step);
            countWrites();
        }
        ASSERT_EQ(ChosenTitle(), c.chosen);
        for (int frame = 1; frame <= 3 * settleFrames; frame++)
        {
            Frame();
            countWrites();
            if (frame == settleFrames - 1)
            {
                EXPECT_EQ(writes, 0) << "written before half a second had passed since the last step";
            }
        }
        EXPECT_EQ(writes, c.written ? 1 : 0);
        const uint32_t chosenBits = ChoiceBits(circuitList.entries[circuitList.chosen].circuit.id);
        EXPECT_EQ(ReadText(save), c.written ? "keep||me\n" + SaveRecordLine(chosenCircuitKey,
                                                                            static_cast<int32_t>(chosenBits))
                                            : before);
    }
}

// The command line's map is listed once, where the scan would list it, or last from elsewhere;
// the shipped map named there is the shipped circuit.
TEST_F(CircuitChoiceTest, TheCommandLinesCircuitIsListedOnceInItsPlace)
{
    const struct
    {
        const char *path;
        std::vector<std::string> titles;
        const char *chosen;
        const char *scoreKey; // empty for the circuit's own "best:" and id
    } cases[] = {
        {"circuits/b.tmx", {"LONG HAUL", "ALPHA", "BETA", "GAMMA"}, "BETA", ""},
        {"./elsewhere/e.tmx", {"LONG HAUL", "ALPHA", "BETA", "GAMMA", "EPSILON"}, "EPSILON", ""},
        {"assets/map1.tmx", {"LONG HAUL", "ALPHA", "BETA", "GAMMA"}, "LONG HAUL", "score"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.path);
        Fresh();
        fs::create_directories("elsewhere");
        WriteFile("assets/circuits/a.tmx", CircuitMap(10, Name("Alpha")));
        WriteFile("circuits/b.tmx", CircuitMap(20, Name("Beta")));
        WriteFile("circuits/c.tmx", CircuitMap(30, Name("Gamma")));
        WriteFile("elsewhere/e.tmx", CircuitMap(50, Name("Epsilon")));
        std::string refused;
        ASSERT_TRUE(ChooseCircuit(c.path, refused)) << refused;
        EXPECT_EQ(ChosenTitle(), c.chosen);
        Frames(6);
        EXPECT_EQ(Titles(), c.titles);
        EXPECT_EQ(ChosenTitle(), c.chosen);
        const std::string ownKey = "best:" + Read(c.path).id;
        EXPECT_EQ(raceKeys.score, *c.scoreKey != '\0' ? c.scoreKey : ownKey);
    }
}

// A circuit whose key has no line yet starts from the line version 1.0.0 kept under its file name
// and writes it under its own key; the old line stays. A line of its own wins.
TEST_F(CircuitChoiceTest, ALineOfVersionOneIsTakenOverUnderTheCircuitsOwnKey)
{
    const struct
    {
        const char *name;
        bool ownLine;
        int32_t best;
    } cases[] = {
        {"no line of its own", false, 1200},
        {"a line of its own", true, 100},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        WriteFile("assets/circuits/a.tmx", CircuitMap(10, Name("Alpha")));
        const std::string scoreKey = Read("./assets/circuits/a.tmx").keys.score;
        const std::string before =
            "keep||me\nbest:a.tmx||176,4,0,0\n" + (c.ownLine ? SaveRecordLine(scoreKey, 100) : std::string());
        WriteFile(scratch.path / "sav", before);
        Frames(3);
        ASSERT_EQ(Titles(), (std::vector<std::string>{"LONG HAUL", "ALPHA"}));
        EXPECT_EQ(circuitList.entries[1].bestScore, c.best);
        EXPECT_EQ(ReadText(scratch.path / "sav"),
                  c.ownLine ? before : before + SaveRecordLine(scoreKey, 1200));
        Apply(Keys({KEY_RIGHT}));
        EXPECT_EQ(UserScore(), c.best);
    }
}

struct LineCase
{
    const char *name;
    std::string target;          // the map's targetTime, if any
    std::optional<int32_t> time; // the best time in the save file, in hundredths
    const char *best;
    Medal held;
    const char *medal; // the row under the best time
    bool allHeld;
};

// Under the name, the best time with the medal it holds beside it in its colour, and the next
// medal to win with its time in the race clock's form; once the author's medal is held, that row
// shows it in green. A target of 65 s gives gold at 69, silver at 78 and bronze at 98.
TEST_F(CircuitChoiceTest, TheLineShowsTheBestTimeItsMedalAndTheNextMedalToWin)
{
    const std::vector<LineCase> cases = {
        {"no finish yet", "65", std::nullopt, "BEST --:--.--", Medal::None, "NEXT BRONZE 01:38.00", false},
        {"a best time within the target", "65", 6433, "BEST 01:04.33", Medal::Author, "AUTHOR 01:05.00",
         true},
        {"a best time of the target itself", "65", 6500, "BEST 01:05.00", Medal::Author, "AUTHOR 01:05.00",
         true},
        {"a best time a hundredth over", "65", 6501, "BEST 01:05.01", Medal::Gold, "NEXT AUTHOR 01:05.00",
         false},
        {"a best time a hundredth over gold", "65", 6901, "BEST 01:09.01", Medal::Silver,
         "NEXT GOLD 01:09.00", false},
        {"a bronze time", "65", 9800, "BEST 01:38.00", Medal::Bronze, "NEXT SILVER 01:18.00", false},
        {"slower than bronze", "65", 9801, "BEST 01:38.01", Medal::None, "NEXT BRONZE 01:38.00", false},
        {"a target in hundredths", "61.25", 6200, "BEST 01:02.00", Medal::Gold, "NEXT AUTHOR 01:01.25",
         false},
        {"no target", "", 6433, "BEST 01:04.33", Medal::None, "", false},
    };
    for (const LineCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        WriteFile("circuits/r.tmx",
                  CircuitMap(10, Name("Ring") + (c.target.empty() ? "" : Target(c.target))));
        const Circuit ring = Read("./circuits/r.tmx");
        WriteFile(scratch.path / "sav", c.time ? SaveRecordLine(ring.keys.time, *c.time) : "");
        Frames(3);
        Apply(Keys({KEY_RIGHT}));
        ASSERT_EQ(ChosenTitle(), "RING");
        // Two frames more: the title's picture is drawn anew from the line, then copied.
        Frames(2);

        const CircuitLine line = CurrentCircuitLine();
        EXPECT_EQ(line.name, "RING");
        EXPECT_EQ(line.best, c.best);
        EXPECT_EQ(line.held, c.held);
        EXPECT_EQ(line.medal, c.medal);
        EXPECT_EQ(line.allHeld, c.allHeld);

        Image picture = Picture();
        // "< RING >", 64 pixels wide, centred: the glyphs of the tests' sheet are squares of
        // their tint, the spaces show the band.
        EXPECT_TRUE(PixelIs(picture, 96 + 3, 184 + 3, lineText));
        EXPECT_TRUE(PixelIs(picture, 104 + 3, 184 + 3, bandOverCells, 2));
        EXPECT_TRUE(PixelIs(picture, 152 + 3, 184 + 3, lineText));
        EXPECT_GT(CountPixels(picture, 196, 204, lineText), 20) << "the best time";
        // The medal's body, nine pixels of its colour, right of the best time.
        for (const Medal medal : {Medal::Author, Medal::Gold, Medal::Silver, Medal::Bronze})
        {
            EXPECT_EQ(CountPixels(picture, 195, 203, MedalColor(medal)) >= 9, medal == c.held)
                << MedalName(medal);
        }
        const int whiteMedal = CountPixels(picture, 206, 214, lineText);
        const int greenMedal = CountPixels(picture, 206, 214, metTarget);
        EXPECT_EQ(whiteMedal > 20, !c.target.empty() && !c.allHeld);
        EXPECT_EQ(greenMedal > 20, c.allHeld);
        UnloadImage(picture);
    }
}

// The title counts the medals held of all those the listed circuits offer, four for each with a
// target time, from the best time of each: the chosen circuit's from the game, the others' from
// the list, which the choice hands them between. A map whose medal times are out of order is
// refused, greyed with why, and offers none.
TEST_F(CircuitChoiceTest, TheTitleCountsTheMedalsHeldOfThoseTheListedCircuitsOffer)
{
    WriteFile("circuits/a.tmx", CircuitMap(10, Name("Alpha") + Target("65")));
    WriteFile("circuits/b.tmx", CircuitMap(20, Name("Beta")));
    WriteFile("circuits/c.tmx",
              CircuitMap(30, Target("60") + "<property name=\"silverTime\" type=\"float\" value=\"61\"/>"
                                            "<property name=\"bronzeTime\" type=\"float\" value=\"60.5\"/>"));
    WriteFile("circuits/d.tmx", CircuitMap(40, Name("Delta") + Target("60")));
    // LONG HAUL's target is 66: gold at 70.
    WriteFile(scratch.path / "sav", SaveRecordLine(ShippedCircuit().keys.time, 6890) +
                                        SaveRecordLine(Read("./circuits/a.tmx").keys.time, 6500) +
                                        SaveRecordLine(Read("./circuits/b.tmx").keys.time, 100));
    // What the game's loading does before the first frame: the chosen circuit's records.
    UseCircuit(race.circuit);
    LoadBestScore();
    Frames(7);
    ASSERT_EQ(Titles(), (std::vector<std::string>{"LONG HAUL", "ALPHA", "BETA", "C", "DELTA"}));
    EXPECT_EQ(circuitList.entries[3].refusal, "THE MAPS BRONZETIME 60 5 IS\nFASTER THAN ITS SILVERTIME 61");
    EXPECT_EQ(CurrentMedalTally(), (MedalTally{7, 12}));

    Image picture = Picture();
    // The gold medal's body at (3, 5) of its picture, and the text right of it.
    EXPECT_TRUE(PixelIs(picture, 112 + 3, 62 + 5, MedalColor(Medal::Gold)));
    EXPECT_GT(CountPixels(picture, 62, 70, lineText), 30) << "MEDALS 7/12";
    UnloadImage(picture);

    // Another circuit chosen: the same medals, counted from the list and the game the other way.
    Apply(Keys({KEY_RIGHT}));
    ASSERT_EQ(ChosenTitle(), "ALPHA");
    EXPECT_EQ(CurrentMedalTally(), (MedalTally{7, 12}));

    // A circuit with medals listed while the title shows is counted on the title at once: the
    // tally is drawn over the title's picture each frame, not kept in it.
    WriteFile("circuits/e.tmx", CircuitMap(50, Name("Echo") + Target("60")));
    EXPECT_GT(FramesUntil([] { return Titles().size() == 6; }), 0) << "a map dropped in was not listed";
    EXPECT_EQ(CurrentMedalTally(), (MedalTally{7, 16}));
    picture = Picture();
    EXPECT_GT(CountPixels(picture, 62, 70, lineText), 30) << "MEDALS 7/16";
    UnloadImage(picture);
}

// While the title shows, the folders are looked at again every couple of seconds: a map dropped
// in is listed, one changed is read again (and no other), one removed is dropped, within a few
// seconds and one map read a frame at most. The chosen circuit stays chosen as others come and
// go; changed, its records follow its new id; removed, the shipped circuit is chosen.
TEST_F(CircuitChoiceTest, TheListFollowsTheFoldersWhileTheTitleShows)
{
    WriteFile("circuits/a.tmx", CircuitMap(10, Name("Alpha")));
    WriteFile("circuits/b.tmx", CircuitMap(20, Name("Beta")));
    WriteFile(scratch.path / "sav", SaveRecordLine(Read("./circuits/b.tmx").keys.score, 1500));
    Frames(4);
    Apply(Keys({KEY_LEFT}));
    ASSERT_EQ(ChosenTitle(), "BETA");
    ASSERT_EQ(UserScore(), 1500);
    reads = std::make_unique<MapReads>();

    Frames(5 * GameState::framesPerSecond);
    EXPECT_EQ(reads->all, std::vector<std::string>{}) << "maps read again that had not changed";

    WriteFile("circuits/c.tmx", CircuitMap(30, Name("Gamma")));
    EXPECT_GT(FramesUntil([] { return Titles().size() == 4; }), 0) << "a map dropped in was not listed";
    EXPECT_EQ(Titles(), (std::vector<std::string>{"LONG HAUL", "ALPHA", "BETA", "GAMMA"}));
    EXPECT_EQ(ChosenTitle(), "BETA");
    EXPECT_EQ(reads->all, std::vector<std::string>{"./circuits/c.tmx"});

    reads->all.clear();
    Rewrite("circuits/a.tmx", CircuitMap(10, Name("Alef")));
    EXPECT_GT(FramesUntil([] { return Titles()[1] == "ALEF"; }), 0) << "a map changed was not read again";
    EXPECT_EQ(ChosenTitle(), "BETA");
    EXPECT_EQ(reads->all, std::vector<std::string>{"./circuits/a.tmx"});

    // The chosen map's checkpoint moved, to a map of the same size: a layout, an id, of its own,
    // with a record already in the save file.
    const std::string moved = CircuitMap(25, Name("Beta"));
    ASSERT_EQ(moved.size(), CircuitMap(20, Name("Beta")).size());
    WriteFile("moved.tmx", moved);
    const Circuit movedCircuit = Read("moved.tmx");
    WriteFile(scratch.path / "sav",
              ReadText(scratch.path / "sav") + SaveRecordLine(movedCircuit.keys.score, 2300));
    Rewrite("circuits/b.tmx", moved);
    EXPECT_GT(FramesUntil(
                  [] { return race.circuit.id != circuitList.entries[2].circuit.id || UserScore() == 2300; }),
              0);
    Frames(2);
    EXPECT_EQ(ChosenTitle(), "BETA");
    EXPECT_EQ(race.circuit.id, movedCircuit.id);
    EXPECT_EQ(raceKeys.score, movedCircuit.keys.score);
    EXPECT_EQ(UserScore(), 2300);

    fs::remove("circuits/b.tmx");
    EXPECT_GT(FramesUntil([] { return Titles().size() == 3; }), 0) << "a map removed was not dropped";
    EXPECT_EQ(Titles(), (std::vector<std::string>{"LONG HAUL", "ALEF", "GAMMA"}));
    EXPECT_EQ(ChosenTitle(), "LONG HAUL");
    EXPECT_EQ(race.circuit.id, circuitList.entries[0].circuit.id);
    EXPECT_EQ(raceKeys.score, "score");

    fs::remove("circuits/a.tmx");
    EXPECT_GT(FramesUntil([] { return Titles().size() == 2; }), 0);
    Apply(Keys({KEY_RIGHT}));
    EXPECT_EQ(ChosenTitle(), "GAMMA") << "the chosen index was left pointing past a circuit dropped";
    EXPECT_LE(reads->mostInAFrame, 1u);
}

// A refused map is listed under its file name: its name greyed on the title and under it why, in
// the rows of the times, inside the circuit's band; nothing else of the title changes. Play does
// nothing on it, the save file is not touched, and once the map is mended it races.
TEST_F(CircuitChoiceTest, ARefusedMapShowsGreyWithWhyAndIsNotRaced)
{
    WriteFile("circuits/nocp.tmx",
              "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"16\" "
              "tileheight=\"16\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" "
              "tileheight=\"16\"><image source=\"t.png\" width=\"16\" "
              "height=\"16\"/></tileset></map>");
    const fs::path save = scratch.path / "sav";
    Frames(3);
    ASSERT_EQ(Titles(), (std::vector<std::string>{"LONG HAUL", "NOCP"}));
    Frames(2);
    Image shipped = Picture();

    Apply(Keys({KEY_RIGHT}));
    Frames(2);
    const CircuitLine line = CurrentCircuitLine();
    EXPECT_EQ(line.name, "NOCP");
    EXPECT_EQ(line.refusal, "NO OBJECT GROUP NAMED\nCHECKPOINTS");
    EXPECT_EQ(line.best, "");
    Image refused = Picture();
    constexpr Color grey = {150, 150, 150, 255};
    // "< NOCP >" from x 96: the arrows white, the name grey.
    EXPECT_TRUE(PixelIs(refused, 96 + 3, 184 + 3, lineText));
    EXPECT_TRUE(PixelIs(refused, 112 + 3, 184 + 3, grey, 2));
    EXPECT_TRUE(PixelIs(refused, 136 + 3, 184 + 3, grey, 2));
    EXPECT_TRUE(PixelIs(refused, 152 + 3, 184 + 3, lineText));
    // Each line centred in its row: the second, 11 cells, from x 84 to 172.
    EXPECT_EQ(CountPixels(refused, 196, 204, lineText), 0) << "no best time";
    EXPECT_GT(CountPixels(refused, 196, 204, grey), 20 * 8 * 8 / 2);
    EXPECT_TRUE(PixelIs(refused, 84 + 3, 206 + 3, grey, 2));
    EXPECT_TRUE(PixelIs(refused, 164 + 3, 206 + 3, grey, 2));
    EXPECT_FALSE(PixelIs(refused, 76 + 3, 206 + 3, grey, 2));
    EXPECT_FALSE(PixelIs(refused, 172 + 3, 206 + 3, grey, 2));
    // Above the band (the buttons, the last race's place, the leaderboard) and below it, the title
    // is as it was.
    const int stride = refused.width * 4;
    const auto *before = static_cast<const unsigned char *>(shipped.data);
    const auto *after = static_cast<const unsigned char *>(refused.data);
    EXPECT_TRUE(std::equal(after, after + 181 * stride, before));
    EXPECT_TRUE(std::equal(after + 218 * stride, after + 240 * stride, before + 218 * stride));
    UnloadImage(shipped);
    UnloadImage(refused);

    for (int press = 0; press < 3; press++)
    {
        Apply(Keys({KEY_ENTER}));
    }
    EXPECT_FALSE(game.transitionActive) << "a refused circuit was raced";
    SaveCircuitRecords();
    EXPECT_FALSE(fs::exists(save)) << "the save file written for a refused circuit";

    WriteFile("circuits/nocp.tmx", CircuitMap(40));
    EXPECT_GT(FramesUntil([] { return CurrentCircuitLine().refusal.empty(); }), 0) << "the mended map";
    EXPECT_EQ(ChosenTitle(), "NOCP");
    Apply(Keys({KEY_ENTER}));
    ASSERT_TRUE(game.transitionActive);
    EXPECT_EQ(race.circuit.name, "nocp.tmx");
}

// Refused maps take places on the list only while there is room, and give them up to circuits
// that race; the list stays at 64 as maps come and go, a map left out is not read again and again,
// and it is listed once a place frees.
TEST_F(CircuitChoiceTest, TheListStaysBoundedAsMapsComeAndGo)
{
    for (int i = 0; i < 70; i++)
    {
        char name[24];
        std::snprintf(name, sizeof(name), "circuits/a%02d.tmx", i);
        WriteFile(name, "not a map");
    }
    for (int i = 0; i < 3; i++)
    {
        WriteFile("circuits/z" + std::to_string(i) + ".tmx", CircuitMap(200 + i));
    }
    reads = std::make_unique<MapReads>();
    testing::internal::CaptureStderr();
    Frames(80);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(circuitList.entries.size(), maxListedCircuits);
    EXPECT_EQ(circuitList.entries[60].circuit.title, "A59");
    for (size_t i = 61; i < maxListedCircuits; i++)
    {
        EXPECT_EQ(circuitList.entries[i].circuit.title, "Z" + std::to_string(i - 61));
        EXPECT_EQ(circuitList.entries[i].refusal, "");
    }
    EXPECT_LE(reads->mostInAFrame, 1u);

    // A list full of circuits that race: a map dropped in waits, unread, until one goes.
    Fresh();
    for (int i = 0; i < 63; i++)
    {
        char name[24];
        std::snprintf(name, sizeof(name), "circuits/c%02d.tmx", i);
        WriteFile(name, CircuitMap(100 + i));
    }
    // One seam at a time: the old guard would put the default back over the new one.
    reads.reset();
    reads = std::make_unique<MapReads>();
    testing::internal::CaptureStderr();
    Frames(70);
    ASSERT_EQ(circuitList.entries.size(), maxListedCircuits);
    reads->all.clear();
    WriteFile("circuits/b.tmx", CircuitMap(90));
    WriteFile("circuits/bad.tmx", "not a map");
    Frames(3 * 2 * GameState::framesPerSecond);
    EXPECT_EQ(circuitList.entries.size(), maxListedCircuits);
    EXPECT_EQ(reads->all, std::vector<std::string>{}) << "maps read with no place for them";
    fs::remove("circuits/c62.tmx");
    EXPECT_GT(FramesUntil([] { return circuitList.entries[1].circuit.title == "B"; }), 0);
    Frames(2 * 2 * GameState::framesPerSecond);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(circuitList.entries.size(), maxListedCircuits);
    EXPECT_EQ(circuitList.entries.back().circuit.title, "C61");
    EXPECT_EQ(reads->all, std::vector<std::string>{"./circuits/b.tmx"});
    EXPECT_LE(reads->mostInAFrame, 1u);
}

} // namespace
