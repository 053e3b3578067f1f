#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "save/circuit_records.h"
#include "save/save_file.h"
#include "save/save_folder.h"
#include "state/game_state.h"

namespace fs = std::filesystem;

namespace
{
class SaveFileTest : public SaveFolderTest
{
};

struct LoadCase
{
    const char *content;
    int32_t getInt;    // what SaveGetInt("score") reports
    int32_t bestScore; // what LoadBestScore makes of it
};

TEST_F(SaveFileTest, ReadsTheScoreLineAsTheGameStoresIt)
{
    const LoadCase cases[] = {
        {"score||52,158,0,0\n", 40500, 40500},
        {"score||64,212,255,255\n", -11200, -11200},
        {"score||52,158,0,0", 40500, 40500}, // last line without a newline
        {"score||1,2\n", 513, 513},
        {"score||1,2,\n", 513, 513},
        {"score||\n", 0, 0},
        {"score||0,0,0,0\n", 0, 0},
        {"score||300,0,0,0\n", 44, 44},
        {"score||-1,0,0,0\n", 255, 255},
        {"score|| 7,+1\n", 263, 263},
        {"score||1,2,3,4,5\n", 0x04030205, 0x04030205}, // a fifth byte lands on the lowest again
        {"scores||5\n", 0, 0},
        {"other||1,0,0,0\n\nscore||2,0,0,0\nscore||3,0,0,0\n", 2, 2}, // the first score line counts
        {"", 0, 0},
        // Malformed values: the reader reports the largest integer, but it never becomes the best score.
        {"score||1,,2\n", 2147483647, 0},
        {"score||x\n", 2147483647, 0},
        {"score||,\n", 2147483647, 0},
        {"score||99999999999,0,0,0\n", 2147483647, 0},
    };
    for (const LoadCase &c : cases)
    {
        SCOPED_TRACE(c.content);
        WriteSave(c.content);
        game.bestScore = 0;
        EXPECT_EQ(SaveGetInt("score"), c.getInt);
        LoadBestScore();
        EXPECT_EQ(game.bestScore, c.bestScore);
    }
}

TEST_F(SaveFileTest, MissingFileOrDisabledSavingReadsNothing)
{
    EXPECT_FALSE(SaveHasKey("score"));
    EXPECT_EQ(SaveParseInt("score"), -1);
    EXPECT_EQ(SaveGetInt("score"), 0);

    WriteSave("score||52,158,0,0\n");
    game.saveEnabled = false;
    EXPECT_EQ(SaveGetInt("score"), 0);
    LoadBestScore();
    EXPECT_EQ(game.bestScore, 0);
}

TEST_F(SaveFileTest, ParseIntRaisesConversionErrors)
{
    WriteSave("score||1,,2\n");
    EXPECT_THROW(SaveParseInt("score"), std::invalid_argument);
    WriteSave("score||4294967296\n");
    EXPECT_THROW(SaveParseInt("score"), std::out_of_range);
}

TEST_F(SaveFileTest, EncodesFourBytesLowFirst)
{
    const struct
    {
        int32_t value;
        std::array<uint8_t, 4> bytes;
    } cases[] = {
        {40500, {52, 158, 0, 0}},        {-11200, {64, 212, 255, 255}}, {0, {0, 0, 0, 0}},
        {INT_MAX, {255, 255, 255, 127}}, {INT_MIN, {0, 0, 0, 128}},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(EncodeIntBytes(c.value), c.bytes) << c.value;
    }
}

TEST_F(SaveFileTest, SetIntRewritesOnlyTheKeyLine)
{
    const struct
    {
        const char *before;
        int32_t value;
        const char *after;
    } cases[] = {
        {"", 40500, "score||52,158,0,0\n"},
        {"score||1,0,0,0\n", -11200, "score||64,212,255,255\n"},
        {"name||bob\n\nscore||1,0,0,0\nlast||9\n\n", 2, "name||bob\n\nscore||2,0,0,0\nlast||9\n\n"},
        {"scores||5\nscore||1\nscore||3\n", 7, "scores||5\nscore||7,0,0,0\nscore||3\n"},
        {"scores||5\n", 7, "scores||5\nscore||7,0,0,0\n"},
        {"first\nno newline at end", 1, "first\nno newline at end\nscore||1,0,0,0\n"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.before);
        fs::remove(game.saveFileName);
        if (*c.before != '\0')
        {
            WriteSave(c.before);
        }
        SaveSetInt("score", c.value);
        EXPECT_EQ(ReadSave(), c.after);
        EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
    }
}

TEST_F(SaveFileTest, BestScoreSurvivesARoundTrip)
{
    for (int32_t score : {40500, -11200, 49900, INT_MAX, INT_MIN})
    {
        fs::remove(game.saveFileName);
        game.bestScore = score;
        SaveBestScore();
        game.bestScore = 0;
        LoadBestScore();
        EXPECT_EQ(game.bestScore, score);
    }
}

// Each circuit keeps its best score under its own key: "score" for the shipped one, "best:"
// and more for another (the map's file name, as version 1.0.0 kept it, or the circuit's id). No key is taken
// for another that it begins, and saving one circuit's best leaves every other line as it was.
TEST_F(SaveFileTest, EachCircuitKeepsItsOwnBestScore)
{
    const std::string lines = "score||52,158,0,0\n"
                              "best:figure8.tmx.bak||9,0,0,0\n"
                              "best:figure8.tmx||176,4,0,0\n"
                              "best:figure8||7,0,0,0\n"
                              "best:oval.tmx||1,0,0,0\n";
    const struct
    {
        const char *key;
        int32_t loaded;
        const char *saved; // the whole file after the best score 50000 is saved under the key
    } cases[] = {
        {"score", 40500,
         "score||80,195,0,0\nbest:figure8.tmx.bak||9,0,0,0\nbest:figure8.tmx||176,4,0,0\nbest:figure8||7,0,0,"
         "0\n"
         "best:oval.tmx||1,0,0,0\n"},
        {"best:figure8.tmx", 1200,
         "score||52,158,0,0\nbest:figure8.tmx.bak||9,0,0,0\nbest:figure8.tmx||80,195,0,0\nbest:figure8||7,0,"
         "0,0\n"
         "best:oval.tmx||1,0,0,0\n"},
        {"best:figure8", 7,
         "score||52,158,0,0\nbest:figure8.tmx.bak||9,0,0,0\nbest:figure8.tmx||176,4,0,0\nbest:figure8||80,"
         "195,0,0\n"
         "best:oval.tmx||1,0,0,0\n"},
        {"best:map1.tmx", 0,
         "score||52,158,0,0\nbest:figure8.tmx.bak||9,0,0,0\nbest:figure8.tmx||176,4,0,0\nbest:figure8||7,0,0,"
         "0\n"
         "best:oval.tmx||1,0,0,0\nbest:map1.tmx||80,195,0,0\n"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.key);
        WriteSave(lines);
        game.bestScore = 0;
        raceKeys.score = c.key;
        LoadBestScore();
        EXPECT_EQ(game.bestScore, c.loaded);
        game.bestScore = 50000;
        SaveBestScore();
        EXPECT_EQ(ReadSave(), c.saved);
    }
}

// A game loads its best, another game in the same folder saves a better one, and the first closes:
// the file keeps the greater best of the two, for the shipped circuit and for any other, while
// SaveSetInt writes exactly what it is given.
TEST_F(SaveFileTest, ABestScoreInTheFileNeverGoesDown)
{
    const struct
    {
        const char *key;
        const char *before;                // the file when the game loads
        std::optional<int32_t> othersBest; // what another game then saves under the key, if any
        int32_t ownBest;                   // the game's best when it closes: loaded, or raised by its races
        const char *after;                 // the file once the game has closed
    } cases[] = {
        {"score", "keep||me\nscore||100,0,0,0\n", 5000, 100, "keep||me\nscore||136,19,0,0\n"},
        {"score", "keep||me\nscore||100,0,0,0\n", 5000, 6000, "keep||me\nscore||112,23,0,0\n"},
        {"best:figure8.tmx", "best:figure8.tmx||100,0,0,0\nscore||1,0,0,0\n", 5000, 100,
         "best:figure8.tmx||136,19,0,0\nscore||1,0,0,0\n"},
        {"best:figure8.tmx", "", 5000, 0, "best:figure8.tmx||136,19,0,0\n"},
        // A worse score of another game's is no best: the game's own stays.
        {"score", "score||100,0,0,0\n", -11200, 100, "score||100,0,0,0\n"},
        {"score", "", -11200, -5000, "score||120,236,255,255\n"},
        // A value that does not decode is no best score either.
        {"score", "score||1,,2\n", std::nullopt, 100, "score||100,0,0,0\n"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.before + " " + std::to_string(c.ownBest));
        fs::remove(game.saveFileName);
        WriteSave(c.before);
        raceKeys.score = c.key;
        game.bestScore = 0;
        LoadBestScore();
        if (c.othersBest)
        {
            SaveSetInt(c.key, *c.othersBest);
            EXPECT_EQ(SaveGetInt(c.key), *c.othersBest);
        }
        game.bestScore = c.ownBest;
        SaveBestScore();
        EXPECT_EQ(ReadSave(), c.after);
    }
}

// The mirror of the best score: a best time in the file never goes up, whichever game saves last,
// and a game that has finished no race on the circuit writes no time at all. 0 and below are no
// time, and neither is a value that does not decode.
TEST_F(SaveFileTest, ABestTimeInTheFileNeverGoesUp)
{
    const struct
    {
        const char *before;                // the file when the game loads
        int32_t loaded;                    // the best time LoadBestScore finds there
        std::optional<int32_t> othersBest; // what another game then saves under the key, if any
        int32_t ownBest;                   // the game's best time when it closes
        const char *after;                 // the file once the game has closed
    } cases[] = {
        {"keep||me\ntime:c||208,25,0,0\n", 6608, 6433, 6608, "keep||me\ntime:c||33,25,0,0\n"},
        {"keep||me\ntime:c||208,25,0,0\n", 6608, 6433, 6400, "keep||me\ntime:c||0,25,0,0\n"},
        {"time:c||208,25,0,0\n", 6608, std::nullopt, 6608, "time:c||208,25,0,0\n"},
        {"", 0, 7000, 0, "time:c||88,27,0,0\n"},
        {"", 0, std::nullopt, 6500, "time:c||100,25,0,0\n"},
        // No race finished: the score line alone is written.
        {"", 0, std::nullopt, 0, ""},
        // A worse time of another game's is no best: the game's own stays.
        {"time:c||100,25,0,0\n", 6500, 9000, 6500, "time:c||100,25,0,0\n"},
        // Not a time: replaced by the game's own.
        {"time:c||0,0,0,0\n", 0, std::nullopt, 6500, "time:c||100,25,0,0\n"},
        {"time:c||56,255,255,255\n", 0, std::nullopt, 6500, "time:c||100,25,0,0\n"},
        {"time:c||1,,2\n", 0, std::nullopt, 6500, "time:c||100,25,0,0\n"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.before) + " " + std::to_string(c.ownBest));
        fs::remove(game.saveFileName);
        // The score line is written in its place every time.
        const std::string scoreLine = "best:c||0,0,0,0\n";
        WriteSave(scoreLine + c.before);
        raceKeys.score = "best:c";
        raceKeys.time = "time:c";
        game.bestScore = 0;
        game.bestTime = 0;
        LoadBestScore();
        EXPECT_EQ(game.bestTime, c.loaded);
        if (c.othersBest)
        {
            SaveSetInt("time:c", *c.othersBest);
        }
        game.bestTime = c.ownBest;
        SaveBestScore();
        EXPECT_EQ(ReadSave(), scoreLine + c.after);
    }
}

// Several records go into the file in one write, each by its own rule, in the order given.
TEST_F(SaveFileTest, RecordsAreWrittenTogetherEachByItsMerge)
{
    WriteSave("a||5,0,0,0\nkeep||me\nb||5,0,0,0\nc||5,0,0,0\n");
    SaveRecords({{"a", 3, SaveMerge::KeepGreater},
                 {"b", 3, SaveMerge::KeepSmaller},
                 {"c", 3, SaveMerge::Replace},
                 {"d", 9, SaveMerge::KeepSmaller}});
    EXPECT_EQ(ReadSave(), "a||5,0,0,0\nkeep||me\nb||3,0,0,0\nc||3,0,0,0\nd||9,0,0,0\n");
    const std::vector<std::optional<int32_t>> found = SaveFindInts({"c", "keep", "d", "", "e"});
    EXPECT_EQ(found, (std::vector<std::optional<int32_t>>{3, std::nullopt, 9, std::nullopt, std::nullopt}));

    // While saving is off, nothing is found.
    game.saveEnabled = false;
    EXPECT_EQ(SaveFindInts({"a"}), (std::vector<std::optional<int32_t>>{std::nullopt}));
}

TEST_F(SaveFileTest, MalformedLineIsRewrittenWellFormedAtShutdown)
{
    WriteSave("keep||me\nscore||1,,2\n");
    LoadBestScore();
    EXPECT_EQ(game.bestScore, 0);
    game.bestScore = 40500;
    SaveBestScore();
    EXPECT_EQ(ReadSave(), "keep||me\nscore||52,158,0,0\n");
}

// Saves run in a child process, whose standard error the test reads.
int SaveAScore()
{
    SaveSetInt("score", 40500);
    return 0;
}

// A file-size limit makes every write past 16 bytes fail, as a full disk would.
int SaveUnderAFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small = {16, 16};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0)
    {
        return 1;
    }
    SaveSetInt("score", -11200);
    return 0;
}

TEST_F(SaveFileTest, SaveThatCannotBeRenamedIntoPlaceLeavesTheOldState)
{
    // A folder where the save should be: the rename fails and nothing else may change.
    fs::create_directory(game.saveFileName);
    fs::path inside = fs::path(game.saveFileName) / "keep";
    std::ofstream(inside) << "x";
    const ChildRun run = RunInChild(false, SaveAScore);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.errors.find(game.saveFileName + ": " + std::strerror(EISDIR)), std::string::npos)
        << run.errors;
    EXPECT_TRUE(fs::is_directory(game.saveFileName));
    EXPECT_TRUE(fs::exists(inside));
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
}

TEST_F(SaveFileTest, SaveThatRunsOutOfSpaceLeavesTheOldContent)
{
    const std::string before = "a-long-line-carried-along||1\nscore||52,158,0,0\n";
    WriteSave(before);
    const ChildRun run = RunInChild(false, SaveUnderAFileSizeLimit);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.errors.find("lost"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(game.saveFileName + ": " + std::strerror(EFBIG)), std::string::npos)
        << run.errors;

    EXPECT_EQ(ReadSave(), before);
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
}
} // namespace
