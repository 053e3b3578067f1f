// The ghost file: its text as players share it, written as the save is (whole, through links,
// never over a file that cannot be read), kept only when faster, read within its bounds, and
// refused when its times are no race its frames can have made.
#include <cerrno>
#include <filesystem>
#include <locale>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "save/durable_file_testing.h"
#include "save/ghost_file.h"
#include "save/save_folder.h"
#include "state/game_state.h"
#include "support/text_file.h"

namespace fs = std::filesystem;

namespace
{
const std::string circuitId = "0123456789abcdef";

Ghost SmallGhost(int32_t time)
{
    Ghost ghost;
    ghost.circuitId = circuitId;
    ghost.time = time;
    ghost.laps = {300, 340, time - 640};
    ghost.hits = {120, 300, 450, 640, 660, time};
    ghost.frames = {{114.6f, 198.4f, 180.0f}, {112.6f, 198.4f, 176.4f}, {-1442.0f, -0.25f, 0.0f}};
    return ghost;
}

// A decimal comma, as many of the players' own locales have.
struct CommaDecimals : std::numpunct<char>
{
    char do_decimal_point() const override
    {
        return ',';
    }
};

// The C++ global locale with a decimal comma while it lives.
struct CommaLocale
{
    std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    ~CommaLocale()
    {
        std::locale::global(before);
    }
};

class GhostFileTest : public SaveFolderTest
{
protected:
    fs::path path;

    void SetUp() override
    {
        SaveFolderTest::SetUp();
        path = GhostFilePath(circuitId);
    }
};

TEST_F(GhostFileTest, LivesInTheFolderGhostsBesideTheSave)
{
    EXPECT_EQ(path, folder / "ghosts" / (circuitId + ".ghost"));
    game.saveFileName = "sav";
    EXPECT_EQ(GhostFilePath(circuitId), "ghosts/" + circuitId + ".ghost");
}

TEST_F(GhostFileTest, TextHasTwoDecimalsAPointAndLineFeedsWhateverTheLocale)
{
    const CommaLocale comma;
    Ghost ghost = SmallGhost(1040);
    ghost.startFrameCounter = 0;
    ghost.boostAtStart = true;
    FrameInputs unfocused;
    unfocused.focused = false;
    FrameInputs everything;
    everything.accelerate = everything.brake = everything.steerLeft = everything.steerRight = true;
    everything.boost = everything.pause = everything.boostAtResume = true;
    everything.pausedFrames = 48;
    ghost.inputs = {unfocused, FrameInputs{}, everything};
    EXPECT_EQ(GhostText(ghost), "zorvants ghost 2\n"
                                "circuit 0123456789abcdef\n"
                                "time 1040\n"
                                "laps 300 340 400\n"
                                "hits 120 300 450 640 660 1040\n"
                                "start 0 1\n"
                                "frames 3\n"
                                "114.60 198.40 180.00 u\n"
                                "112.60 198.40 176.40 -\n"
                                "-1442.00 -0.25 0.00 ablrxp48x\n");
    Ghost noHits = SmallGhost(1040);
    noHits.hits.clear();
    EXPECT_NE(GhostText(noHits).find("\nhits\nstart 0 0\nframes 3\n"), std::string::npos);
    // Version 1, which the game still reads, kept neither the start nor the inputs.
    Ghost first = SmallGhost(1040);
    first.version = ghostVersionWithoutInputs;
    EXPECT_EQ(GhostText(first), "zorvants ghost 1\n"
                                "circuit 0123456789abcdef\n"
                                "time 1040\n"
                                "laps 300 340 400\n"
                                "hits 120 300 450 640 660 1040\n"
                                "frames 3\n"
                                "114.60 198.40 180.00\n"
                                "112.60 198.40 176.40\n"
                                "-1442.00 -0.25 0.00\n");
}

// Each frame's inputs read back as they were written, and what is not a frame's inputs, or not
// of the ghost's version, is refused with its line.
TEST_F(GhostFileTest, AFramesInputsReadBackAndDamagedOnesAreRefused)
{
    const std::string header = "zorvants ghost 2\ncircuit " + circuitId +
                               "\ntime 300\nlaps 100 100 100\nhits 100 200 300\nstart 7 0\nframes 3\n";
    const std::string frames = "1.00 2.00 3.00 ax\n1.00 2.00 3.00 lp3\n";
    Ghost read;
    std::string reason;
    ASSERT_TRUE(ParseGhost(header + frames + "1.00 2.00 3.00 brxp12x\n", circuitId, read, reason)) << reason;
    EXPECT_EQ(read.version, ghostVersion);
    EXPECT_EQ(read.startFrameCounter, 7);
    EXPECT_FALSE(read.boostAtStart);
    ASSERT_EQ(read.inputs.size(), 3u);
    EXPECT_TRUE(read.inputs[0].accelerate && read.inputs[0].boost && !read.inputs[0].steerLeft);
    EXPECT_TRUE(read.inputs[1].steerLeft && read.inputs[1].pause && !read.inputs[1].boostAtResume);
    EXPECT_EQ(read.inputs[1].pausedFrames, 3);
    EXPECT_TRUE(read.inputs[2].brake && read.inputs[2].steerRight && read.inputs[2].boost);
    EXPECT_TRUE(read.inputs[2].boostAtResume);
    EXPECT_EQ(read.inputs[2].pausedFrames, 12);
    Ghost again;
    ASSERT_TRUE(ParseGhost(GhostText(read), circuitId, again, reason)) << reason;
    EXPECT_EQ(again.inputs, read.inputs);

    const struct
    {
        const char *name;
        std::string text;
        const char *reason;
    } refused[] = {
        {"no inputs", header + frames + "1.00 2.00 3.00\n", "damaged at line 10 (not a frame)"},
        {"letters out of order", header + frames + "1.00 2.00 3.00 xa\n", "damaged at line 10 (not a frame)"},
        {"a letter twice", header + frames + "1.00 2.00 3.00 aa\n", "damaged at line 10 (not a frame)"},
        {"no focus and a key", header + frames + "1.00 2.00 3.00 ua\n", "damaged at line 10 (not a frame)"},
        {"a pause of no frames", header + frames + "1.00 2.00 3.00 p0\n", "damaged at line 10 (not a frame)"},
        {"a pause without its length", header + frames + "1.00 2.00 3.00 ap\n",
         "damaged at line 10 (not a frame)"},
        {"a pause over the digits", header + frames + "1.00 2.00 3.00 p1234567890\n",
         "damaged at line 10 (not a frame)"},
        {"an empty piece", header + frames + "1.00 2.00 3.00 \n", "damaged at line 10 (not a frame)"},
        {"a fifth piece", header + frames + "1.00 2.00 3.00 a a\n", "damaged at line 10 (not a frame)"},
        {"inputs in version 1",
         "zorvants ghost 1\ncircuit " + circuitId +
             "\ntime 300\nlaps 100 100 100\nhits 100 200 300\nframes 3\n1.00 2.00 3.00 a\n",
         "damaged at line 7 (not a frame)"},
        {"no start line",
         "zorvants ghost 2\ncircuit " + circuitId +
             "\ntime 300\nlaps 100 100 100\nhits 100 200 300\nframes 3\n1.00 2.00 3.00 a\n",
         "damaged at line 6 (no start)"},
        {"a frame counter past its cycle",
         "zorvants ghost 2\ncircuit " + circuitId +
             "\ntime 300\nlaps 100 100 100\nhits 100 200 300\nstart 25 0\nframes 3\n",
         "damaged at line 6 (no start)"},
        {"a boost neither 0 nor 1",
         "zorvants ghost 2\ncircuit " + circuitId +
             "\ntime 300\nlaps 100 100 100\nhits 100 200 300\nstart 0 2\nframes 3\n",
         "damaged at line 6 (no start)"},
    };
    for (const auto &c : refused)
    {
        SCOPED_TRACE(c.name);
        Ghost none;
        EXPECT_FALSE(ParseGhost(c.text, circuitId, none, reason));
        EXPECT_EQ(reason, c.reason);
    }
}

TEST_F(GhostFileTest, WrittenInAFolderMadeForItAndReadBackTheSame)
{
    ASSERT_FALSE(fs::exists(folder / "ghosts"));
    const Ghost written = SmallGhost(1040);
    std::string reason;
    ASSERT_EQ(WriteGhostIfFaster(path, written, reason), GhostWrite::Written) << reason;
    EXPECT_TRUE(fs::is_directory(folder / "ghosts"));
    EXPECT_EQ(ReadWholeFile(path), GhostText(written));

    Ghost read;
    ASSERT_EQ(ReadGhostFile(path, circuitId, read, reason), GhostRead::Loaded) << reason;
    EXPECT_EQ(read.circuitId, circuitId);
    EXPECT_EQ(read.time, 1040);
    EXPECT_EQ(read.laps, written.laps);
    EXPECT_EQ(read.hits, written.hits);
    ASSERT_EQ(read.frames.size(), written.frames.size());
    for (size_t i = 0; i < read.frames.size(); i++)
    {
        EXPECT_EQ(read.frames[i].x, written.frames[i].x) << i;
        EXPECT_EQ(read.frames[i].y, written.frames[i].y) << i;
        EXPECT_EQ(read.frames[i].heading, written.frames[i].heading) << i;
    }
    // Only the ghost: no temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "ghosts"), fs::directory_iterator()), 1);
}

TEST_F(GhostFileTest, NoFileIsNoGhostAndNoFault)
{
    Ghost read;
    std::string reason;
    EXPECT_EQ(ReadGhostFile(path, circuitId, read, reason), GhostRead::Missing);
    EXPECT_TRUE(reason.empty());
    fs::create_directories(path);
    EXPECT_EQ(ReadGhostFile(path, circuitId, read, reason), GhostRead::Missing) << "a folder in its place";
}

struct KeepCase
{
    const char *name;
    // The file there before, or nothing; written as it is.
    const char *before;
    int32_t newTime;
    GhostWrite expected;
    // What the file there was refused for, or why the race was not kept.
    const char *reason = "";
};

TEST_F(GhostFileTest, AFasterRaceReplacesTheGhostAndASlowerOneLeavesItAlone)
{
    const std::string slower = GhostText(SmallGhost(1100));
    const std::string asFast = GhostText(SmallGhost(1040));
    const std::string faster = GhostText(SmallGhost(900));
    const std::string truncated = slower.substr(0, slower.size() - 10);
    Ghost otherCircuit = SmallGhost(700);
    otherCircuit.circuitId = "fedcba9876543210";
    const std::string other = GhostText(otherCircuit);
    // A whole race in a hundredth: faster than any race, and no race at all.
    Ghost tooFast = SmallGhost(1040);
    tooFast.time = 1;
    tooFast.laps = {0, 0, 1};
    tooFast.hits = {0, 0, 1};
    const std::string impossible = GhostText(tooFast);
    const std::string laterVersion = "zorvants ghost 3\ncircuit " + circuitId + "\ntime 1\n";
    const KeepCase cases[] = {
        {"no ghost yet", nullptr, 1040, GhostWrite::Written},
        {"a slower ghost", slower.c_str(), 1040, GhostWrite::Written},
        {"a ghost as fast", asFast.c_str(), 1040, GhostWrite::SlowerKept},
        {"a faster ghost", faster.c_str(), 1040, GhostWrite::SlowerKept},
        // None is a ghost this circuit can race, so the new race is its first, and says what it
        // replaced.
        {"a damaged file", truncated.c_str(), 1040, GhostWrite::ReplacedRefused,
         "truncated after 2 of 3 frames"},
        {"an empty file", "", 1040, GhostWrite::ReplacedRefused, "empty"},
        {"another circuit's ghost in its place", other.c_str(), 1040, GhostWrite::ReplacedRefused,
         "for another circuit (fedcba9876543210)"},
        {"a race its frames cannot make", impossible.c_str(), 1040, GhostWrite::ReplacedRefused,
         "a race time its frames cannot make (1 for 3 frames, at least 6)"},
        // A later game's ghost may be faster than it reads here: it stays.
        {"a ghost of a later version", laterVersion.c_str(), 1040, GhostWrite::Failed,
         "not kept, the file there is a ghost of another version of the game"},
    };
    for (const KeepCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "ghosts");
        if (c.before != nullptr)
        {
            WriteWholeFile(path, c.before);
        }
        const Ghost race = SmallGhost(c.newTime);
        std::string reason;
        EXPECT_EQ(WriteGhostIfFaster(path, race, reason), c.expected) << reason;
        EXPECT_EQ(reason, c.reason);
        const bool written = c.expected == GhostWrite::Written || c.expected == GhostWrite::ReplacedRefused;
        EXPECT_EQ(ReadWholeFile(path), written ? GhostText(race) : std::string(c.before));
    }
}

// The link stays a link, and the file it leads to takes the ghost, as the save file does.
TEST_F(GhostFileTest, WrittenThroughASymbolicLink)
{
    const fs::path shared = folder / "shared" / "best.ghost";
    WriteWholeFile(shared, GhostText(SmallGhost(1100)));
    fs::create_directories(path.parent_path());
    fs::create_symlink("../shared/best.ghost", path);
    std::string reason;
    ASSERT_EQ(WriteGhostIfFaster(path, SmallGhost(1040), reason), GhostWrite::Written) << reason;
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(ReadWholeFile(shared), GhostText(SmallGhost(1040)));
}

// A ghost file the disk fails to give whole may hold a faster race than what can be seen of it:
// it is left as it is.
TEST_F(GhostFileTest, NeverWrittenOverAFileThatCannotBeRead)
{
    const std::string before = GhostText(SmallGhost(1100));
    WriteWholeFile(path, before);
    SetFileReadFunction(
        [](int, void *, size_t) -> ssize_t
        {
            errno = EIO;
            return -1;
        });
    std::string reason;
    const GhostWrite outcome = WriteGhostIfFaster(path, SmallGhost(1040), reason);
    SetFileReadFunction(nullptr);
    EXPECT_EQ(outcome, GhostWrite::Failed);
    EXPECT_NE(reason.find("cannot be read"), std::string::npos) << reason;
    EXPECT_EQ(ReadWholeFile(path), before);
}

TEST_F(GhostFileTest, NotWrittenWhereNoFolderCanBeMade)
{
    WriteWholeFile(folder / "ghosts", "a file where the folder goes\n");
    std::string reason;
    EXPECT_EQ(WriteGhostIfFaster(path, SmallGhost(1040), reason), GhostWrite::Failed);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadWholeFile(folder / "ghosts"), "a file where the folder goes\n");
}

// What the game would refuse to race is never written: a race over an hour, or a truck so far out
// that its numbers do not fit the file.
TEST_F(GhostFileTest, AGhostTheGameWouldRefuseIsNotWritten)
{
    Ghost overlong = SmallGhost(1040);
    overlong.frames.assign(maxGhostFrames + 1, {1.0f, 2.0f, 3.0f});
    Ghost farOut = SmallGhost(1040);
    farOut.frames.push_back({2e9f, 0.0f, 0.0f});
    const struct
    {
        const char *name;
        Ghost ghost;
        const char *reason;
    } cases[] = {
        {"over an hour", overlong,
         "not kept, it would read back longer than one hour (86401 frames, at most 86400)"},
        {"too far out", farOut, "not kept, it would read back damaged at line 11 (not a frame)"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_EQ(WriteGhostIfFaster(path, c.ghost, reason), GhostWrite::Failed);
        EXPECT_EQ(reason, c.reason);
        EXPECT_FALSE(fs::exists(path));
    }
}

// The file of a race of `frames` frames, the truck standing still.
std::string RaceOf(int32_t time, std::array<int32_t, 3> laps, std::vector<int32_t> hits, size_t frames)
{
    Ghost ghost;
    ghost.circuitId = circuitId;
    ghost.time = time;
    ghost.laps = laps;
    ghost.hits = std::move(hits);
    ghost.frames.assign(frames, {114.6f, 198.4f, 180.0f});
    return GhostText(ghost);
}

struct RaceCase
{
    const char *name;
    std::string text;
    // Why it is refused; empty when it is a race the game could have run.
    const char *reason;
};

// The race clock runs 1/24 s a race frame on the game's pace, later on a slow machine and a
// little sooner on a browser's timer: a ghost is raced when its time, laps and hits are what its
// frames can give at 1/24 s a frame less a tenth, and refused when they are not. 25 frames are
// 24 steps of the clock after the first: 100 hundredths at the game's pace, 89 at the least (90
// and a hundredth lost to the clock's cut).
TEST_F(GhostFileTest, AGhostIsRacedOnlyWhenItsFramesCanHaveMadeItsTimes)
{
    const RaceCase cases[] = {
        {"at the game's pace", RaceOf(100, {30, 33, 37}, {10, 30, 40, 63, 80, 100}, 25), ""},
        {"on a slow machine, 2 s a frame", RaceOf(4800, {1600, 1600, 1600}, {1600, 3200, 4800}, 25), ""},
        {"a tenth faster than the pace", RaceOf(89, {30, 30, 29}, {30, 60, 89}, 25), ""},
        {"more than a tenth faster", RaceOf(88, {30, 30, 28}, {30, 60, 88}, 25),
         "a race time its frames cannot make (88 for 25 frames, at least 89)"},
        {"an hour of frames in a minute",
         RaceOf(6000, {2000, 2000, 2000}, {2000, 4000, 6000}, maxGhostFrames),
         "a race time its frames cannot make (6000 for 86400 frames, at least 323995)"},
        // A circuit whose checkpoint and finish lie on its start: every frame ends a lap. The game
        // wrote this on its own clock, the circuit's id made this test's.
        {"the game's own, a lap each frame",
         "zorvants ghost 1\ncircuit " + circuitId +
             "\ntime 12\nlaps 4 4 4\nhits 4 8 12\nframes 3\n"
             "156.00 140.00 180.00\n156.00 140.00 180.00\n156.00 140.00 180.00\n",
         ""},
        {"three laps in two frames", RaceOf(12, {4, 4, 4}, {4, 8, 12}, 2),
         "damaged at line 7 (fewer frames than laps)"},
        {"a whole race in one frame", RaceOf(1, {0, 0, 1}, {0, 0, 1}, 1),
         "damaged at line 7 (fewer frames than laps)"},
        // Checkpoints reached in the frame their lap ends, and the next lap's first a frame later.
        {"hits in a lap's last frame", RaceOf(300, {100, 100, 100}, {100, 100, 102, 200, 300, 300}, 25), ""},
        // The page's frames may come within a hundredth of each other when the browser catches up
        // on its timer: the page's own races have hits and laps that close together.
        {"a hit within a hundredth of a lap's end",
         RaceOf(300, {100, 100, 100}, {100, 100, 101, 200, 300, 300}, 25), ""},
        {"a lap of a hundredth", RaceOf(300, {100, 1, 199}, {100, 101, 300}, 25), ""},
        {"no hits", RaceOf(300, {100, 100, 100}, {}, 25),
         "damaged at line 5 (hits that are not three laps alike)"},
        {"a lap short of a hit", RaceOf(300, {100, 100, 100}, {50, 100, 200, 250, 300}, 25),
         "damaged at line 5 (hits that are not three laps alike)"},
        {"laps of two hits and one", RaceOf(300, {100, 100, 100}, {50, 100, 200, 250, 300, 300}, 25),
         "damaged at line 5 (a lap that does not end at its last hit)"},
        {"a lap that ends between its hits", RaceOf(300, {100, 100, 100}, {100, 150, 300}, 25),
         "damaged at line 5 (a lap that does not end at its last hit)"},
    };
    for (const RaceCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        Ghost read;
        std::string reason;
        EXPECT_EQ(ParseGhost(c.text, circuitId, read, reason), c.reason[0] == '\0');
        EXPECT_EQ(reason, c.reason);
    }
}

// The widest ghost the game races, an hour of frames with every number at its widest, fits the
// cap on the file's size; a larger file is refused from its size, before a byte is read.
TEST_F(GhostFileTest, AnHourOfTheWidestFramesFitsTheCapAndALargerFileIsNotRead)
{
    Ghost widest = SmallGhost(360000);
    widest.laps = {120000, 120000, 120000};
    // The most hits three laps alike can have.
    widest.hits.assign(maxGhostHits / 3, 120000);
    widest.hits.resize(maxGhostHits / 3 * 2, 240000);
    widest.hits.resize(maxGhostHits / 3 * 3, 360000);
    widest.frames.assign(maxGhostFrames, {-99999992.0f, -99999992.0f, -99999992.0f});
    // Every action held and the longest pause after every frame.
    FrameInputs longest;
    longest.accelerate = longest.brake = longest.steerLeft = longest.steerRight = longest.boost = true;
    longest.pause = longest.boostAtResume = true;
    longest.pausedFrames = maxGhostPausedFrames;
    widest.inputs.assign(maxGhostFrames, longest);
    std::string reason;
    ASSERT_EQ(WriteGhostIfFaster(path, widest, reason), GhostWrite::Written) << reason;
    EXPECT_LE(fs::file_size(path), maxGhostFileBytes);
    Ghost loaded;
    ASSERT_EQ(ReadGhostFile(path, circuitId, loaded, reason), GhostRead::Loaded) << reason;
    EXPECT_EQ(loaded.frames.size(), maxGhostFrames);
    EXPECT_EQ(loaded.frames.back().x, -99999992.0f);

    // Sparse: it takes no room on the disk.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(maxGhostFileBytes) + 1), 0);
    static int reads = 0;
    SetFileReadFunction(
        [](int fd, void *buffer, size_t size)
        {
            reads++;
            return ::read(fd, buffer, size);
        });
    const GhostRead outcome = ReadGhostFile(path, circuitId, loaded, reason);
    SetFileReadFunction(nullptr);
    EXPECT_EQ(outcome, GhostRead::Refused);
    EXPECT_EQ(reason, "larger than 6291456 bytes");
    EXPECT_EQ(reads, 0);
}
} // namespace

namespace
{
// A race driven again compares its positions as the ghost keeps them: GhostDecimal is the value a
// frame written and read back holds, ties of the hundredths (eighths) and far-out numbers included.
TEST(GhostDecimal, IsTheValueAFrameWrittenAndReadBackHolds)
{
    const float values[] = {0.0f,        0.125f,       0.375f,      -0.125f,     2.625f,
                            -1442.875f,  114.6f,       198.4f,      359.995f,    0.005f,
                            -0.005f,     1e-9f,        -1e-9f,      12345.678f,  65536.5f,
                            99999992.0f, -99999992.0f, 3.14159274f, 7.5f * 3.0f, 0.015f};
    Ghost ghost;
    ghost.circuitId = circuitId;
    ghost.time = 300;
    ghost.laps = {100, 100, 100};
    ghost.hits = {100, 200, 300};
    for (const float value : values)
    {
        ghost.frames.push_back({value, -value, value});
    }
    Ghost read;
    std::string reason;
    ASSERT_TRUE(ParseGhost(GhostText(ghost), circuitId, read, reason)) << reason;
    for (size_t i = 0; i < ghost.frames.size(); i++)
    {
        EXPECT_EQ(GhostDecimal(values[i]), read.frames[i].x) << values[i];
        EXPECT_EQ(GhostDecimal(-values[i]), read.frames[i].y) << values[i];
    }
}
} // namespace
