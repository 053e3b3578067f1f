// The player's name on the board, asked on the title with the board's record set by hand as its
// session would set it: which letters are taken from the keyboard and the gamepad, which names are
// kept, the wait for the board's answer and its refusal, Escape until the next finished race, and
// the title's own controls doing nothing while the panel is up.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "raylib.h"
#include "shell/circuit_list.h"
#include "shell/frame_drawing.h"
#include "shell/game_loop_testing.h"
#include "shell/name_entry.h"
#include "shell/title_sprites.h"
#include "state/board_state.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "support/scripted_input.h"
#include "support/virtual_screen.h"
#include "support/web_address.h"

namespace
{
class NameEntryTest : public ::testing::Test
{
protected:
    ScriptedInput input;

    // A finished race waits on a board for the player's name.
    void SetUp() override
    {
        ResetGameStores();
        input.EndFrame();
        board.active = true;
        board.address = WebAddress("https", "board.example.org");
        board.nameWanted = true;
        input.gamepads[0].connected = true;
    }

    // One title frame of the panel's, with what the step does to the input before it.
    void Frame(const std::function<void(ScriptedInput &)> &step)
    {
        step(input);
        HandleNameEntry();
        input.EndFrame();
        input.gamepads[0].pressed.clear();
    }
};

using Step = std::function<void(ScriptedInput &)>;

Step Typed(const std::string &text)
{
    return [text](ScriptedInput &script) { script.Type(text); };
}

Step Key(int key)
{
    return [key](ScriptedInput &script) { script.pressed.insert(key); };
}

Step Button(int button)
{
    return [button](ScriptedInput &script) { script.gamepads[0].pressed.insert(button); };
}

struct LettersCase
{
    const char *name;
    std::vector<Step> steps;
    std::string letters;
    // The name Enter (or the south button) then hands to the board's session; none when it keeps
    // nothing.
    std::string kept;
};

TEST_F(NameEntryTest, LettersAndDigitsAreTakenAndANameOfThreeToTenIsKept)
{
    const Step up = Button(GAMEPAD_BUTTON_LEFT_FACE_UP);
    const Step down = Button(GAMEPAD_BUTTON_LEFT_FACE_DOWN);
    const Step right = Button(GAMEPAD_BUTTON_LEFT_FACE_RIGHT);
    const Step left = Button(GAMEPAD_BUTTON_LEFT_FACE_LEFT);
    const std::vector<LettersCase> cases = {
        {"small letters become capitals", {Typed("ace")}, "ACE", "ACE"},
        {"digits are taken", {Typed("r2d2")}, "R2D2", "R2D2"},
        {"nothing else is", {Typed("a-c e!_\xc3\xa9.9")}, "ACE9", "ACE9"},
        {"ten at most", {Typed("abcdefghijkl")}, "ABCDEFGHIJ", "ABCDEFGHIJ"},
        {"Backspace takes the last away", {Typed("acex"), Key(KEY_BACKSPACE)}, "ACE", "ACE"},
        {"Backspace held repeats",
         {Typed("acexy"), Key(KEY_BACKSPACE),
          [](ScriptedInput &script) { script.repeated.insert(KEY_BACKSPACE); }},
         "ACE",
         "ACE"},
        {"Backspace on nothing", {Key(KEY_BACKSPACE), Typed("bob")}, "BOB", "BOB"},
        {"two are too few", {Typed("ab")}, "AB", ""},
        {"none", {}, "", ""},
        {"up on no letter is A", {up}, "A", ""},
        {"down on no letter is 9", {down}, "9", ""},
        {"up steps A to B", {up, up}, "B", ""},
        {"down from A goes round to 9", {up, down}, "9", ""},
        {"up from Z goes on to 0", {Typed("z"), up}, "0", ""},
        {"up from 9 goes round to A", {Typed("9"), up}, "A", ""},
        {"right goes on to a next letter, an A", {up, right, down, right, up}, "A9B", "A9B"},
        {"right on no letter adds none", {right}, "", ""},
        {"left takes the current letter away", {Typed("acex"), left}, "ACE", "ACE"},
        {"right past ten adds none", {Typed("abcdefghij"), right}, "ABCDEFGHIJ", "ABCDEFGHIJ"},
        {"the gamepad mends a typed name", {Typed("acf"), down}, "ACE", "ACE"},
    };
    for (const Step keep : {Key(KEY_ENTER), Key(KEY_KP_ENTER), Button(GAMEPAD_BUTTON_RIGHT_FACE_DOWN)})
    {
        for (const LettersCase &c : cases)
        {
            SCOPED_TRACE(c.name);
            SetUp();
            ResetNameEntry();
            for (const Step &step : c.steps)
            {
                Frame(step);
            }
            EXPECT_EQ(CurrentNameEntry().letters, c.letters);
            EXPECT_FALSE(board.enteredName.has_value());
            Frame(keep);
            EXPECT_EQ(board.enteredName.value_or(""), c.kept);
            EXPECT_EQ(CurrentNameEntry().waiting, !c.kept.empty());
            EXPECT_TRUE(CurrentNameEntry().shown);
        }
    }
}

// A kept name waits for the board: the keys do nothing meanwhile, a refusal gives the letters back
// with the reason under them, and the player's name on the board, or the board wanting none, puts
// the panel away.
TEST_F(NameEntryTest, AKeptNameWaitsForTheBoardsAnswer)
{
    board.nameRefusal = "NAME TAKEN";
    Frame(Typed("ace"));
    EXPECT_EQ(CurrentNameEntry().refusal, "NAME TAKEN") << "the last refusal shows until a name is kept";
    Frame(Key(KEY_ENTER));
    ASSERT_EQ(board.enteredName, "ACE");
    EXPECT_EQ(board.nameRefusal, "") << "the refusal was of the name before";
    EXPECT_TRUE(CurrentNameEntry().waiting);

    // The session takes the name; the keys wait with it.
    board.enteredName.reset();
    Frame(Typed("x"));
    Frame(Key(KEY_BACKSPACE));
    Frame(Key(KEY_ENTER));
    EXPECT_EQ(CurrentNameEntry().letters, "ACE");
    EXPECT_FALSE(board.enteredName.has_value());

    board.nameRefusal = "NAME TAKEN";
    Frame(Typed("2"));
    EXPECT_FALSE(CurrentNameEntry().waiting);
    EXPECT_EQ(CurrentNameEntry().refusal, "NAME TAKEN");
    EXPECT_EQ(CurrentNameEntry().letters, "ACE2") << "the letters are the player's to mend";
    Frame(Key(KEY_ENTER));
    EXPECT_EQ(board.enteredName, "ACE2");

    // Signed up.
    board.playerName = "ACE2";
    board.nameWanted = false;
    Frame(Typed("q"));
    EXPECT_FALSE(CurrentNameEntry().shown);
    EXPECT_FALSE(CurrentNameEntry().waiting);
}

struct ShownCase
{
    const char *name;
    bool active;
    bool nameWanted;
    std::string playerName;
    bool shown;
};

TEST_F(NameEntryTest, ThePanelIsUpWhileTheBoardWantsANameThePlayerHasNot)
{
    const std::vector<ShownCase> cases = {
        {"a race waits for the name", true, true, "", true},
        {"no board", false, true, "", false},
        {"no race waits", true, false, "", false},
        {"the player has a name there", true, true, "ACE", false},
    };
    for (const ShownCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        board.active = c.active;
        board.nameWanted = c.nameWanted;
        board.playerName = c.playerName;
        input.Type("bob");
        EXPECT_EQ(HandleNameEntry(), c.shown) << "the title's keys are the panel's only while it is up";
        input.EndFrame();
        EXPECT_EQ(CurrentNameEntry().shown, c.shown);
        EXPECT_EQ(CurrentNameEntry().letters, c.shown ? "BOB" : "");
    }
}

TEST_F(NameEntryTest, EscapePutsThePanelAwayUntilTheNextFinishedRace)
{
    for (const Step later : {Key(KEY_ESCAPE), Button(GAMEPAD_BUTTON_RIGHT_FACE_RIGHT)})
    {
        SetUp();
        ResetNameEntry();
        Frame(Typed("ac"));
        Frame(later);
        EXPECT_FALSE(CurrentNameEntry().shown);
        EXPECT_FALSE(HandleNameEntry()) << "the title's keys are its own again";
        Frame(Typed("e"));
        EXPECT_EQ(CurrentNameEntry().letters, "AC");
        EXPECT_FALSE(board.enteredName.has_value());
        OfferNameEntryAgain();
        EXPECT_TRUE(CurrentNameEntry().shown);
        Frame(Typed("e"));
        Frame(Key(KEY_ENTER));
        EXPECT_EQ(board.enteredName, "ACE");
    }
}

// Whole title frames: Enter keeps the name instead of racing, the circuit's keys type letters,
// and Tab and B do nothing, while the panel is up; once it is put away they act again.
TEST_F(NameEntryTest, TheTitlesControlsWaitWhileThePanelIsUp)
{
    EnsureGlContext();
    RegisterTitleSprites();
    OpenVirtualScreen();
    const auto frame = [&](const Step &step)
    {
        step(input);
        RunFrame();
        input.EndFrame();
    };
    // A second circuit to step to, from elsewhere, where the listing does not look.
    circuitList.entries[circuitList.chosen].read = true;
    ListedCircuit other = circuitList.entries[circuitList.chosen];
    other.circuit.id = "00000000000000ff";
    other.folder = CircuitFolder::Elsewhere;
    other.fileName = "other.tmx";
    InsertListedCircuit(other);
    frame([](ScriptedInput &) {});
    const size_t chosen = circuitList.chosen;
    frame(
        [](ScriptedInput &script)
        {
            script.pressed = {KEY_D, KEY_RIGHT, KEY_B, KEY_TAB};
            script.Type("db");
        });
    EXPECT_EQ(circuitList.chosen, chosen);
    EXPECT_EQ(CurrentNameEntry().letters, "DB");
    frame(Typed("x"));
    frame(Key(KEY_ENTER));
    EXPECT_EQ(board.enteredName, "DBX");
    EXPECT_FALSE(game.transitionActive) << "Enter raced instead of keeping the name";
    // The panel is drawn over the title: its dark band where the leaderboard's rows were.
    Image picture = ReadRenderTarget(virtualScreen);
    const Color panel = GetImageColor(picture, 250, 100);
    EXPECT_EQ(panel.r, 16);
    EXPECT_EQ(panel.g, 16);
    UnloadImage(picture);

    frame(Key(KEY_ESCAPE));
    frame(Key(KEY_D));
    EXPECT_NE(circuitList.chosen, chosen) << "D steps once the panel is away";
    frame(Key(KEY_ENTER));
    EXPECT_TRUE(game.transitionActive) << "Enter races once the panel is away";
    CloseVirtualScreen();
}
} // namespace
