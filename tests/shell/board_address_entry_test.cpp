// The board's address entered on the title: B opens it with the address in use, what is typed and
// pasted goes in, only http and https addresses are kept and an empty one leaves the board,
// Escape changes nothing, and the title's own controls wait while it is open.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "raylib.h"
#include "shell/board_address_entry.h"
#include "shell/circuit_list.h"
#include "shell/frame_drawing.h"
#include "shell/game_loop_testing.h"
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
using Step = std::function<void(ScriptedInput &)>;

class BoardAddressEntryTest : public ::testing::Test
{
protected:
    ScriptedInput input;

    void SetUp() override
    {
        ResetGameStores();
        input.EndFrame();
        input.held.clear();
        input.clipboard.clear();
    }

    // One title frame of the entry's: B opens it, and once open it reads the keys.
    void Frame(const Step &step)
    {
        step(input);
        if (!HandleBoardAddressEntry())
        {
            OpenBoardAddressEntry();
        }
        input.EndFrame();
    }

    // B pressed, and typed as raylib types it in the same frame.
    void Open()
    {
        Frame(
            [](ScriptedInput &script)
            {
                script.pressed.insert(KEY_B);
                script.Type("b");
            });
    }
};

Step Typed(const std::string &text)
{
    return [text](ScriptedInput &script) { script.Type(text); };
}

Step Key(int key)
{
    return [key](ScriptedInput &script) { script.pressed.insert(key); };
}

Step Paste(const std::string &clipboard)
{
    return [clipboard](ScriptedInput &script)
    {
        script.clipboard = clipboard;
        script.held.insert(KEY_LEFT_CONTROL);
        script.pressed.insert(KEY_V);
        // Ctrl+V types nothing, but a platform that did must not put its v in.
        script.Type("v");
    };
}

Step LetGoOfControl()
{
    return [](ScriptedInput &script) { script.held.erase(KEY_LEFT_CONTROL); };
}

struct AddressCase
{
    const char *name;
    std::string inUse; // the address in use as the entry opens
    std::vector<Step> steps;
    std::string text;                // in the entry before Enter
    std::optional<std::string> kept; // what Enter hands to the board's session; none: refused
};

TEST_F(BoardAddressEntryTest, EnterKeepsAnHttpOrHttpsAddressOrAnEmptyOne)
{
    const std::string in = WebAddress("https", "board.example.org");
    const std::vector<AddressCase> cases = {
        {"the address in use, as it is", in, {}, in, in},
        {"typed after the one in use", in, {Typed(":8030")}, in + ":8030", in + ":8030"},
        {"typed into an empty entry",
         "",
         {Typed(WebAddress("http", "127.0.0.1:8030"))},
         WebAddress("http", "127.0.0.1:8030"),
         WebAddress("http", "127.0.0.1:8030")},
        {"the scheme in capitals",
         "",
         {Typed(WebAddress("HTTPS", "BOARD.EXAMPLE.ORG"))},
         WebAddress("HTTPS", "BOARD.EXAMPLE.ORG"),
         WebAddress("HTTPS", "BOARD.EXAMPLE.ORG")},
        {"pasted",
         "",
         {Paste(WebAddress("https", "b.example.org/x?y=1"))},
         WebAddress("https", "b.example.org/x?y=1"),
         WebAddress("https", "b.example.org/x?y=1")},
        {"pasted: the first line only",
         "",
         {Paste(WebAddress("http", "b.example.org\nrm -rf /\n"))},
         WebAddress("http", "b.example.org"),
         WebAddress("http", "b.example.org")},
        {"pasted, then typed",
         "",
         {Paste(WebAddress("http", "b.example")), LetGoOfControl(), Typed(".org")},
         WebAddress("http", "b.example.org"),
         WebAddress("http", "b.example.org")},
        {"spaces and other characters are not an address's",
         "",
         {Typed(WebAddress("http", "b. ex\tample\xc3\xa9.org"))},
         WebAddress("http", "b.example.org"),
         WebAddress("http", "b.example.org")},
        {"Backspace",
         in,
         {Key(KEY_BACKSPACE), Key(KEY_BACKSPACE), Key(KEY_BACKSPACE), Typed("net")},
         WebAddress("https", "board.example.net"),
         WebAddress("https", "board.example.net")},
        {"all taken away: leave the board", WebAddress("http", "a"), std::vector<Step>(9, Key(KEY_BACKSPACE)),
         "", ""},
        {"empty: leave the board", "", {}, "", ""},
        {"no scheme", "", {Typed("board.example.org")}, "board.example.org", std::nullopt},
        {"another scheme", "", {Typed("ftp://board.example.org")}, "ftp://board.example.org", std::nullopt},
        {"a scheme alone", "", {Typed(WebAddress("https", ""))}, WebAddress("https", ""), std::nullopt},
        {"the scheme not first",
         "",
         {Typed("x" + WebAddress("http", "b"))},
         "x" + WebAddress("http", "b"),
         std::nullopt},
        {"past the longest address",
         "",
         {Typed(WebAddress("http", "") + std::string(300, 'a'))},
         WebAddress("http", "") + std::string(longestBoardAddress - 7, 'a'),
         WebAddress("http", "") + std::string(longestBoardAddress - 7, 'a')},
    };
    for (const AddressCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        board.address = c.inUse;
        Open();
        ASSERT_TRUE(CurrentBoardAddressEntry().open);
        EXPECT_EQ(CurrentBoardAddressEntry().text, c.inUse) << "the B that opened it is not typed";
        for (const Step &step : c.steps)
        {
            Frame(step);
        }
        input.held.clear();
        EXPECT_EQ(CurrentBoardAddressEntry().text, c.text);
        EXPECT_FALSE(board.enteredAddress.has_value());
        Frame(Key(KEY_ENTER));
        EXPECT_EQ(board.enteredAddress, c.kept);
        EXPECT_EQ(CurrentBoardAddressEntry().open, !c.kept.has_value());
        EXPECT_EQ(CurrentBoardAddressEntry().refused, !c.kept.has_value());
        EXPECT_EQ(board.address, c.inUse) << "the session changes the address in use, not the entry";
    }
}

// A refused address stays in the entry to mend; a change takes the refusal down.
TEST_F(BoardAddressEntryTest, ARefusedAddressStaysToBeMended)
{
    Open();
    Frame(Typed("board.example.org"));
    Frame(Key(KEY_ENTER));
    ASSERT_TRUE(CurrentBoardAddressEntry().refused);
    for (int i = 0; i < 17; i++)
    {
        Frame(Key(KEY_BACKSPACE));
    }
    EXPECT_FALSE(CurrentBoardAddressEntry().refused);
    Frame(Typed(WebAddress("https", "board.example.org")));
    Frame(Key(KEY_ENTER));
    EXPECT_EQ(board.enteredAddress, WebAddress("https", "board.example.org"));
    EXPECT_FALSE(CurrentBoardAddressEntry().open);
}

TEST_F(BoardAddressEntryTest, EscapeLeavesTheAddressAsItWas)
{
    board.address = WebAddress("https", "board.example.org");
    Open();
    Frame(Typed("/more"));
    Frame(Key(KEY_ESCAPE));
    EXPECT_FALSE(CurrentBoardAddressEntry().open);
    EXPECT_FALSE(board.enteredAddress.has_value());
    // Open again, it starts from the address in use.
    Open();
    EXPECT_EQ(CurrentBoardAddressEntry().text, WebAddress("https", "board.example.org"));
    // Alt+Enter switches the screen, and keeps nothing.
    Frame(
        [](ScriptedInput &script)
        {
            script.held.insert(KEY_LEFT_ALT);
            script.pressed.insert(KEY_ENTER);
        });
    input.held.clear();
    EXPECT_TRUE(CurrentBoardAddressEntry().open);
    EXPECT_FALSE(board.enteredAddress.has_value());
}

// Whole title frames, without a board: B opens the entry, the circuit's keys type into it, and the
// Enter that keeps the address does not race; once it is closed the title's keys act again.
TEST_F(BoardAddressEntryTest, TheTitlesControlsWaitWhileTheEntryIsOpen)
{
    EnsureGlContext();
    RegisterTitleSprites();
    OpenVirtualScreen();
    circuitList.entries[circuitList.chosen].read = true;
    ListedCircuit other = circuitList.entries[circuitList.chosen];
    other.circuit.id = "00000000000000ff";
    other.folder = CircuitFolder::Elsewhere;
    other.fileName = "other.tmx";
    InsertListedCircuit(other);
    const auto frame = [&](const Step &step)
    {
        step(input);
        RunFrame();
        input.EndFrame();
    };
    frame([](ScriptedInput &) {});
    const size_t chosen = circuitList.chosen;
    frame(
        [](ScriptedInput &script)
        {
            script.pressed.insert(KEY_B);
            script.Type("b");
        });
    ASSERT_TRUE(CurrentBoardAddressEntry().open);
    frame(
        [](ScriptedInput &script)
        {
            script.pressed = {KEY_D, KEY_RIGHT, KEY_TAB, KEY_B};
            script.Type(WebAddress("http", "bd"));
        });
    EXPECT_EQ(circuitList.chosen, chosen);
    EXPECT_EQ(CurrentBoardAddressEntry().text, WebAddress("http", "bd"));
    frame(Key(KEY_ENTER));
    EXPECT_EQ(board.enteredAddress, WebAddress("http", "bd"));
    EXPECT_FALSE(CurrentBoardAddressEntry().open);
    EXPECT_FALSE(game.transitionActive) << "the Enter that kept the address raced";
    frame(Key(KEY_D));
    EXPECT_NE(circuitList.chosen, chosen);
    frame(Key(KEY_ENTER));
    EXPECT_TRUE(game.transitionActive);
    CloseVirtualScreen();
}
} // namespace
