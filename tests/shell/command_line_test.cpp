// The reading of arguments against a table of options. The game's own options take no value, so
// a table with one that does stands in for the options that will: adding one is a row.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/command_line_testing.h"
#include "support/web_address.h"

namespace
{
struct ParseCase
{
    std::vector<std::string> arguments;
    std::string error;
    std::string laps;
    bool windowed;
};

class ArgumentsTest : public ::testing::Test
{
protected:
    std::string laps;
    const std::vector<OptionRow> rows = {
        {"--windowed", nullptr, "play in a window",
         [](ParsedArguments &parsed, const std::string &)
         {
             parsed.options.windowed = true;
             return true;
         }},
        // A value option that only takes one digit from 1 to 9.
        {"--laps", "N", "race N laps",
         [this](ParsedArguments &, const std::string &value)
         {
             laps = value;
             return value.size() == 1 && value[0] >= '1' && value[0] <= '9';
         }},
    };
};

TEST_F(ArgumentsTest, ReadsOptionsWithAndWithoutValues)
{
    const std::vector<ParseCase> cases = {
        {{}, "", "", false},
        {{"--windowed"}, "", "", true},
        {{"--laps", "3"}, "", "3", false},
        {{"--laps=3"}, "", "3", false},
        {{"--laps=3", "--windowed"}, "", "3", true},
        {{"--windowed", "--laps", "5"}, "", "5", true},
        {{"--laps", "3", "--laps=4"}, "", "4", false},
        {{"--laps"}, "option '--laps' needs a value: --laps N", "", false},
        // A forgotten value does not swallow the option after it.
        {{"--laps", "--windowed"}, "option '--laps' needs a value: --laps N", "", false},
        {{"--laps=x"}, "invalid value 'x' for option '--laps'", "x", false},
        {{"--laps="}, "invalid value '' for option '--laps'", "", false},
        {{"--laps", "-1"}, "invalid value '-1' for option '--laps'", "-1", false},
        {{"--windowed=yes"}, "option '--windowed' takes no value", "", false},
        {{"--window"}, "unknown option '--window'", "", false},
        {{"--windowedx"}, "unknown option '--windowedx'", "", false},
        {{"-w"}, "unknown option '-w'", "", false},
        {{"--"}, "unknown option '--'", "", false},
        {{"map.tmx"}, "unexpected argument 'map.tmx'", "", false},
        {{"--windowed", "3"}, "unexpected argument '3'", "", true},
        // Reading stops at the first wrong argument.
        {{"--bogus", "--laps=x"}, "unknown option '--bogus'", "", false},
    };
    for (const ParseCase &c : cases)
    {
        std::string shown;
        for (const std::string &argument : c.arguments)
        {
            shown += " " + argument;
        }
        SCOPED_TRACE("arguments:" + shown);
        laps.clear();
        const ParsedArguments parsed = ParseArguments(rows, c.arguments);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(laps, c.laps);
        EXPECT_EQ(parsed.options.windowed, c.windowed);
    }
}

TEST_F(ArgumentsTest, UsageShowsEachOptionWithItsValueAndHelpInOneColumn)
{
    const std::string usage = UsageText(rows);
    EXPECT_EQ(usage.find("Usage: zorvants [OPTION]...\n"), 0u) << usage;
    const size_t windowed = usage.find("\n  --windowed ");
    const size_t laps = usage.find("\n  --laps N ");
    ASSERT_NE(windowed, std::string::npos) << usage;
    ASSERT_NE(laps, std::string::npos) << usage;
    // The help texts start in the same column, after the longest option.
    EXPECT_EQ(usage.find("play in a window", windowed) - windowed, usage.find("race N laps", laps) - laps)
        << usage;
    EXPECT_GT(usage.find("race N laps", laps) - laps, std::string("\n  --laps N").size()) << usage;
}
// The game's own choice of picture: none without the options, so the save decides, and the last of
// the two options where both are given.
TEST(GameOptionRows, PixelPerfectAndStretchChooseThePictureTheLastOneCounting)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::optional<bool> pixelPerfect;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{"--windowed"}, std::nullopt},
        {{"--pixel-perfect"}, true},
        {{"--stretch"}, false},
        {{"--pixel-perfect", "--windowed", "--stretch"}, false},
        {{"--stretch", "--pixel-perfect"}, true},
    };
    for (const Case &c : cases)
    {
        const ParsedArguments parsed = ParseArguments(GameOptionRows(), c.arguments);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.pixelPerfect, c.pixelPerfect) << testing::PrintToString(c.arguments);
    }
    EXPECT_EQ(ParseArguments(GameOptionRows(), {"--pixel-perfect=yes"}).error,
              "option '--pixel-perfect' takes no value");
}
// The board of times of a run and the player's name there: only an http or https address, and a
// name of 3 to 10 letters and digits, in capitals.
TEST(GameOptionRows, BoardAndNameTakeOnlyAnAddressAndANameOfTheBoardsForm)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string error;
        std::string address;
        std::string name;
    };
    const Case cases[] = {
        {{}, "", "", ""},
        {{"--board", WebAddress("https", "board.example/")}, "", WebAddress("https", "board.example"), ""},
        {{"--board=" + WebAddress("http", "127.0.0.1:8030")}, "", WebAddress("http", "127.0.0.1:8030"), ""},
        {{"--name", "ace"}, "", "", "ACE"},
        {{"--name=B0B1234567", "--board", WebAddress("http", "b")},
         "",
         WebAddress("http", "b"),
         "B0B1234567"},
        {{"--board", WebAddress("ftp", "board.example")},
         "invalid value '" + WebAddress("ftp", "board.example' for option '--board'"),
         "",
         ""},
        {{"--board", "board.example"}, "invalid value 'board.example' for option '--board'", "", ""},
        {{"--board", WebAddress("http", "")},
         "invalid value '" + WebAddress("http", "' for option '--board'"),
         "",
         ""},
        {{"--board"}, "option '--board' needs a value: --board URL", "", ""},
        {{"--name", "AB"}, "invalid value 'AB' for option '--name'", "", ""},
        {{"--name", "ABCDEFGHIJK"}, "invalid value 'ABCDEFGHIJK' for option '--name'", "", ""},
        {{"--name", "A-B"}, "invalid value 'A-B' for option '--name'", "", ""},
        {{"--name="}, "invalid value '' for option '--name'", "", ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const ParsedArguments parsed = ParseArguments(GameOptionRows(), c.arguments);
        EXPECT_EQ(parsed.error, c.error);
        if (c.error.empty())
        {
            EXPECT_EQ(parsed.options.boardAddress, c.address);
            EXPECT_EQ(parsed.options.playerName, c.name);
        }
    }
}
} // namespace
