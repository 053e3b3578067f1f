// Racing the circuit's ghost: which file is raced and which is refused, where its truck is drawn
// and at which of its frames, the player's choice to hide it, and the times under the clock.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/clock_format.h"
#include "race/ghost_race.h"
#include "race/medals.h"
#include "race/number_text.h"
#include "race/race_hud_testing.h"
#include "race/race_points.h"
#include "race/race_recorder.h"
#include "race/race_rules.h"
#include "race/race_splits.h"
#include "race/race_state.h"
#include "save/ghost_file.h"
#include "save/save_file.h"
#include "state/board_state.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "support/raceable_ghost.h"
#include "support/scratch_folder.h"
#include "support/text_file.h"

namespace fs = std::filesystem;

namespace
{
// Where the player's own truck is drawn in these tests: a ghost at the player's exact place gets
// this same corner, and the map check below measures every offset from it.
const Vector2 screenCentre = {128.0f, 120.0f};

class GhostRaceTest : public ::testing::Test
{
protected:
    ScratchFolder scratch{"zorvants-ghost"};
    fs::path ghostPath;

    // A race on the shipped circuit, saving into the scratch folder.
    void SetUp() override
    {
        ASSERT_FALSE(scratch.path.empty());
        ResetGameStores();
        game.saveFileName = (scratch.path / "sav").string();
        game.saveEnabled = true;
        game.screen = ScreenState::Race;
        ghostPath = scratch.path / "ghosts" / (race.circuit.id + ".ghost");
    }

    // Race set-up with the ghost file as it is, and the log lines it posted.
    std::vector<std::string> StartWithGhost()
    {
        // The first call throws away messages left from earlier steps, so what is returned comes
        // from this race set-up alone.
        TakeMessages();
        ResetRaceToStart();
        return TakeMessages();
    }

    // Three laps ending at these race frames, each in a race frame of its own, the truck at
    // (100, 150) facing 90 degrees, and the finish's frame ended; the log lines the finish posted.
    std::vector<std::string> FinishLaps(const std::vector<int32_t> &lapEnds)
    {
        game.truckPos = {100.0f, 150.0f};
        game.heading = 90.0f;
        TakeMessages();
        for (size_t lap = 0; lap < lapEnds.size(); lap++)
        {
            game.raceFrames = lapEnds[lap];
            RecordRaceFrame();
            if (lap + 1 < lapEnds.size())
            {
                NoteLapFinished();
            }
            else
            {
                NoteRaceFinished();
            }
        }
        KeepFinishedRace();
        return TakeMessages();
    }
};

TEST_F(GhostRaceTest, TheGhostsTruckIsWhereThePlayersWouldBeAtTheGhostsPlace)
{
    const struct
    {
        Vector2 player;
        Vector2 ghost;
        // The expected corner is the screen centre plus the player's place minus the ghost's, on
        // each axis. For the second case that is 128 + 114.6 - 74.6 = 168, and for the third 120 +
        // 0 - (-30) = 150.
        Vector2 corner;
    } cases[] = {
        {{114.6f, 198.4f}, {114.6f, 198.4f}, {128.0f, 120.0f}},
        // Driving along +x moves the world to the right under the truck: a ghost further along +x
        // is to the left.
        {{114.6f, 198.4f}, {74.6f, 198.4f}, {168.0f, 120.0f}},
        {{0.0f, 0.0f}, {50.0f, -30.0f}, {78.0f, 150.0f}},
        {{-1442.0f, -188.0f}, {-1400.0f, -200.0f}, {86.0f, 132.0f}},
    };
    for (const auto &c : cases)
    {
        game.truckPos = c.player;
        const Vector2 corner = GhostTruckCorner(c.ghost);
        EXPECT_NEAR(corner.x, c.corner.x, 1e-3f) << c.ghost.x;
        EXPECT_NEAR(corner.y, c.corner.y, 1e-3f) << c.ghost.y;
        // The ghost sits on the map pixel the player's truck sat on when the player was there.
        const Vector2 underGhost = MapPointOf(c.ghost);
        // This second check does not rely on the table: the offset on the screen must equal the
        // offset between the two map points. It ties GhostTruckCorner to MapPointOf, so changing
        // the direction or scale of one without the other fails here.
        const Vector2 underPlayer = MapPointOf(c.player);
        EXPECT_NEAR(corner.x - screenCentre.x, underGhost.x - underPlayer.x, 1e-3f);
        EXPECT_NEAR(corner.y - screenCentre.y, underGhost.y - underPlayer.y, 1e-3f);
    }
}

TEST_F(GhostRaceTest, TheGhostKeepsPaceWithTheRaceFramesAndWaitsAtItsLastPlace)
{
    EXPECT_EQ(CurrentGhostFrame(), nullptr) << "no ghost, nothing to draw";
    race.ghost.loaded = true;
    race.ghost.ghost = RaceableGhost(race.circuit.id);
    const struct
    {
        size_t recorded;
        size_t frame;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {500, 2}};
    for (const auto &c : cases)
    {
        race.record.frames.assign(c.recorded, GhostFrame{});
        const GhostFrame *frame = CurrentGhostFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame, &race.ghost.ghost.frames[c.frame]) << c.recorded << " race frames recorded";
    }
}

TEST_F(GhostRaceTest, TheRecordKeepsEachRaceFrameWithItsHeadingInOneTurnAndStopsAtAnHour)
{
    const struct
    {
        float heading;
        float kept;
    } cases[] = {{180.0f, 180.0f}, {-10.0f, 350.0f}, {725.0f, 5.0f}, {-720.0f, 0.0f}};
    for (const auto &c : cases)
    {
        game.truckPos = {-3.5f, 7.25f};
        game.heading = c.heading;
        RecordRaceFrame();
        EXPECT_EQ(race.record.frames.back().x, -3.5f);
        EXPECT_EQ(race.record.frames.back().y, 7.25f);
        EXPECT_NEAR(race.record.frames.back().heading, c.kept, 1e-3f) << c.heading;
    }
    race.record.frames.resize(maxGhostFrames);
    RecordRaceFrame();
    EXPECT_EQ(race.record.frames.size(), maxGhostFrames);
    EXPECT_TRUE(race.record.overlong);
    ClearRaceRecord();
    EXPECT_TRUE(race.record.frames.empty());
    EXPECT_FALSE(race.record.overlong);
}

TEST_F(GhostRaceTest, AGhostFileForTheCircuitIsRacedWhoeverMadeIt)
{
    // A friend's race, made elsewhere and dropped into the folder under the circuit's id.
    const Ghost friends = RaceableGhost(race.circuit.id);
    WriteWholeFile(ghostPath, GhostText(friends));
    EXPECT_TRUE(StartWithGhost().empty());
    ASSERT_TRUE(race.ghost.loaded);
    EXPECT_EQ(race.ghost.ghost.time, 1040);
    EXPECT_EQ(race.ghost.ghost.frames.size(), 3u);

    // A ghost of version 1, from before the frames kept their inputs, races as it always did.
    Ghost first = RaceableGhost(race.circuit.id);
    first.version = ghostVersionWithoutInputs;
    WriteWholeFile(ghostPath, GhostText(first));
    ASSERT_EQ(GhostText(first).substr(0, 17), "zorvants ghost 1\n");
    EXPECT_TRUE(StartWithGhost().empty());
    ASSERT_TRUE(race.ghost.loaded);
    EXPECT_EQ(race.ghost.ghost.frames.size(), 3u);
    EXPECT_EQ(race.ghost.ghost.frames[2].heading, 170.0f);

    // One for another circuit in the folder is not this circuit's ghost.
    fs::remove(ghostPath);
    Ghost other = RaceableGhost(race.circuit.id);
    other.circuitId = "fedcba9876543210";
    WriteWholeFile(scratch.path / "ghosts" / (other.circuitId + ".ghost"), GhostText(other));
    EXPECT_TRUE(StartWithGhost().empty());
    EXPECT_FALSE(race.ghost.loaded);
}

// One refused file: its whole content, and the reason that must end the log line. The content is a
// std::string because one case holds a zero byte, which would end a C string early.
struct DamagedCase
{
    const char *name;
    std::string text;
    const char *reason;
};

// Changes the first match only. Text without a match comes back unchanged, so a case whose pattern
// no longer fits the file format would be a good ghost and fail for want of its message.
std::string Replaced(std::string text, const std::string &from, const std::string &to)
{
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_F(GhostRaceTest, ADamagedGhostIsNotRacedSaysWhyAndIsLeftAlone)
{
    const std::string good = GhostText(RaceableGhost(race.circuit.id));
    std::string crlf;
    for (char c : good)
    {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const std::string headerOnly = good.substr(0, good.find("frames"));
    const std::string lines = good.substr(good.find("frames"));
    const DamagedCase cases[] = {
        {"empty", "", "empty"},
        {"not a ghost", "score||52,158,0,0\n", "not a ghost file"},
        {"a later version", Replaced(good, "ghost 2", "ghost 3"), "made by another version of the game"},
        {"a version that is no number", Replaced(good, "ghost 2", "ghost two"),
         "damaged at line 1 (no version number)"},
        {"for another circuit", Replaced(good, race.circuit.id, "fedcba9876543210"),
         "for another circuit (fedcba9876543210)"},
        {"no circuit id", Replaced(good, race.circuit.id, "figure8.tmx"),
         "damaged at line 2 (no circuit id)"},
        {"a time that is no number", Replaced(good, "time 1040", "time 10.40"),
         "damaged at line 3 (no race time)"},
        {"two laps", Replaced(good, "laps 300 340 400", "laps 300 340"),
         "damaged at line 4 (not three lap times)"},
        {"laps that do not make the time", Replaced(good, "laps 300 340 400", "laps 300 340 401"),
         "damaged at line 4 (the lap times do not add up to the race time)"},
        {"hits out of order", Replaced(good, "hits 100 200", "hits 200 100"),
         "damaged at line 5 (hits out of order or past the race time)"},
        {"a hit after the finish", Replaced(good, "900 1040", "900 1041"),
         "damaged at line 5 (hits out of order or past the race time)"},
        {"a lap short of a hit", Replaced(good, "hits 100 ", "hits "),
         "damaged at line 5 (hits that are not three laps alike)"},
        {"no frame count", Replaced(good, "frames 3", "frames three"), "damaged at line 7 (no frame count)"},
        {"no frames", headerOnly + "frames 0\n", "damaged at line 7 (no frames)"},
        {"more frames than its time allows", Replaced(good, "frames 3", "frames 2000"),
         "a race time its frames cannot make (1040 for 2000 frames, at least 7495)"},
        {"over an hour of frames", headerOnly + "frames 86401\n" + lines.substr(lines.find('\n') + 1),
         "longer than one hour (86401 frames, at most 86400)"},
        {"cut in the header", good.substr(0, good.find("laps")), "truncated at line 4"},
        {"cut between frames", good.substr(0, good.find("100.00")), "truncated after 2 of 3 frames"},
        {"cut in the last frame", good.substr(0, good.size() - 4), "truncated after 2 of 3 frames"},
        {"no line feed after the last frame", good.substr(0, good.size() - 1),
         "truncated after 2 of 3 frames"},
        {"Windows line ends", crlf, "damaged at line 1 (CR LF line end)"},
        {"a decimal comma", Replaced(good, "110.00 198.40", "110,00 198,40"),
         "damaged at line 9 (not a frame)"},
        {"three decimals", Replaced(good, "110.00", "110.000"), "damaged at line 9 (not a frame)"},
        {"two spaces", Replaced(good, "110.00 198.40", "110.00  198.40"), "damaged at line 9 (not a frame)"},
        {"a frame of two numbers", Replaced(good, "110.00 198.40 180.00 -", "110.00 198.40 -"),
         "damaged at line 9 (not a frame)"},
        {"not a number", Replaced(good, "110.00", "nan"), "damaged at line 9 (not a frame)"},
        {"too far out", Replaced(good, "110.00", "1000000000.00"), "damaged at line 9 (not a frame)"},
        {"more after the frames", good + "1.00 2.00 3.00 -\n", "damaged after the last frame (line 11)"},
        {"a zero byte", Replaced(good, "110.00", std::string("110.0\0", 6)),
         "damaged at line 9 (not a frame)"},
    };
    for (const DamagedCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteWholeFile(ghostPath, c.text);
        struct stat before = {};
        ASSERT_EQ(stat(ghostPath.c_str(), &before), 0);

        const std::vector<std::string> log = StartWithGhost();
        EXPECT_EQ(log, std::vector<std::string>{"ghost " + ghostPath.string() + " not raced: " + c.reason});
        EXPECT_FALSE(race.ghost.loaded);
        EXPECT_EQ(CurrentGhostFrame(), nullptr);

        struct stat after = {};
        ASSERT_EQ(stat(ghostPath.c_str(), &after), 0);
        EXPECT_EQ(ReadWholeFile(ghostPath), c.text);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}

// The same race, slower by a whole factor: another ghost of the circuit that races.
Ghost SlowerGhost(const std::string &circuitId, int32_t factor)
{
    Ghost ghost = RaceableGhost(circuitId);
    ghost.time *= factor;
    for (int32_t &lap : ghost.laps)
    {
        lap *= factor;
    }
    for (int32_t &hit : ghost.hits)
    {
        hit *= factor;
    }
    return ghost;
}

enum class BoardFile
{
    Good,
    Damaged,
    OtherCircuits,
    Gone,
};

struct BoardGhostCase
{
    const char *name;
    bool active;
    GhostChoice choice;
    BoardFile recordFile;
    bool standingOfThisCircuit;
    std::string playerName;
    bool ownBest;
    int32_t time; // of the ghost raced; 0: none
    std::string label;
    bool logged; // one line: the board's ghost was refused
};

// With a board, the ghost the title chose is read from the file the board's session kept, with
// the reader of every ghost; gone or refused, the player's own best races in its place.
TEST_F(GhostRaceTest, TheBoardsGhostChosenOnTheTitleRacesElseThePlayersOwnBest)
{
    const std::string id = race.circuit.id;
    const fs::path recordPath = scratch.path / "ghosts" / (id + ".ACE.ghost");
    const fs::path abovePath = scratch.path / "ghosts" / (id + ".BOB.ghost");
    const std::string recordText = GhostText(SlowerGhost(id, 2));
    const std::vector<BoardGhostCase> cases = {
        {"the record", true, GhostChoice::BoardRecord, BoardFile::Good, true, "", true, 2080, "ACE 00:20.80",
         false},
        {"the race above", true, GhostChoice::RaceAbove, BoardFile::Good, true, "", true, 3120,
         "BOB 00:31.20", false},
        {"the player's best", true, GhostChoice::PlayerBest, BoardFile::Good, true, "", true, 1040,
         "YOU 00:10.40", false},
        {"the player's best, by the board's name", true, GhostChoice::PlayerBest, BoardFile::Good, true, "ME",
         true, 1040, "ME 00:10.40", false},
        {"the record damaged", true, GhostChoice::BoardRecord, BoardFile::Damaged, true, "ME", true, 1040,
         "ME 00:10.40", true},
        {"the record another circuit's", true, GhostChoice::BoardRecord, BoardFile::OtherCircuits, true, "",
         true, 1040, "YOU 00:10.40", true},
        {"the record gone", true, GhostChoice::BoardRecord, BoardFile::Gone, true, "", true, 1040,
         "YOU 00:10.40", false},
        {"the record damaged, no best of the player's", true, GhostChoice::BoardRecord, BoardFile::Damaged,
         true, "", false, 0, "", true},
        {"no board", false, GhostChoice::BoardRecord, BoardFile::Good, true, "", true, 1040, "YOU 00:10.40",
         false},
        {"the board's standing of another circuit", true, GhostChoice::BoardRecord, BoardFile::Good, false,
         "", true, 1040, "YOU 00:10.40", false},
    };
    for (const BoardGhostCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(scratch.path / "ghosts");
        if (c.ownBest)
        {
            WriteWholeFile(ghostPath, GhostText(RaceableGhost(id)));
        }
        WriteWholeFile(abovePath, GhostText(SlowerGhost(id, 3)));
        switch (c.recordFile)
        {
            case BoardFile::Good:
                WriteWholeFile(recordPath, recordText);
                break;
            case BoardFile::Damaged:
                WriteWholeFile(recordPath, recordText.substr(0, recordText.size() / 2));
                break;
            case BoardFile::OtherCircuits:
                WriteWholeFile(recordPath, GhostText(RaceableGhost("fedcba9876543210")));
                break;
            case BoardFile::Gone:
                break;
        }
        board = BoardState{};
        board.active = c.active;
        board.playerName = c.playerName;
        board.chosenCircuit = c.standingOfThisCircuit ? id : "fedcba9876543210";
        board.chosen.answered = true;
        board.chosen.record = {1, "ACE", 2080};
        board.chosen.above = {2, "BOB", 3120};
        board.recordGhostPath = recordPath.string();
        board.aboveGhostPath = abovePath.string();
        board.ghostChoice = c.choice;

        const std::vector<std::string> log = StartWithGhost();
        EXPECT_EQ(race.ghost.loaded, c.time != 0);
        EXPECT_EQ(race.ghost.ghost.time, c.time);
        EXPECT_EQ(race.ghost.label, c.label);
        ASSERT_EQ(log.size(), c.logged ? 1u : 0u);
        if (c.logged)
        {
            EXPECT_EQ(log[0].rfind("ghost " + recordPath.string() + " not raced: ", 0), 0u) << log[0];
        }
    }

    // A race faster than all of them is kept as the player's own ghost, and the board's are left
    // as they were.
    fs::remove_all(scratch.path / "ghosts");
    WriteWholeFile(recordPath, recordText);
    board.active = true;
    board.chosenCircuit = id;
    board.ghostChoice = GhostChoice::BoardRecord;
    StartWithGhost();
    ASSERT_EQ(race.ghost.ghost.time, 2080);
    EXPECT_TRUE(FinishLaps({72, 144, 240}).empty());
    Ghost kept;
    std::string reason;
    ASSERT_EQ(ReadGhostFile(ghostPath, id, kept, reason), GhostRead::Loaded) << reason;
    EXPECT_EQ(kept.time, 1000);
    EXPECT_EQ(ReadWholeFile(recordPath), recordText);
}

TEST_F(GhostRaceTest, HidingTheGhostIsRememberedInTheSave)
{
    WriteWholeFile(game.saveFileName, "score||52,158,0,0\n");
    StartWithGhost();
    EXPECT_TRUE(race.ghost.shown) << "shown until the player hides it";
    ToggleGhostShown();
    EXPECT_FALSE(race.ghost.shown);
    EXPECT_EQ(ReadWholeFile(game.saveFileName), "score||52,158,0,0\nghost||0,0,0,0\n");

    // The next run reads the choice at its first race, and turns it back on.
    ResetGameStores();
    game.saveFileName = (scratch.path / "sav").string();
    game.saveEnabled = true;
    StartWithGhost();
    EXPECT_FALSE(race.ghost.shown);
    ToggleGhostShown();
    EXPECT_TRUE(race.ghost.shown);
    EXPECT_EQ(ReadWholeFile(game.saveFileName), "score||52,158,0,0\nghost||1,0,0,0\n");
}

struct SplitCase
{
    const char *name;
    int32_t raceFrames; // at the first hit, 24 a second, against the ghost's 1.00
    const char *text;
    Color color;
};

// Color is a plain C struct with no == of its own, so its four channels are compared one by one.
bool SameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(GhostRaceTest, EachHitShowsTheDifferenceToTheGhostForThreeSeconds)
{
    WriteWholeFile(ghostPath, GhostText(RaceableGhost(race.circuit.id)));
    const SplitCase cases[] = {
        {"ahead", 18, "-0.25", GREEN}, {"ahead by half of it", 12, "-0.50", GREEN},
        {"behind", 36, "+0.50", RED},  {"over a minute behind", 1500, "+61.50", RED},
        {"level", 24, "0.00", WHITE},
    };
    for (const SplitCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        StartWithGhost();
        ASSERT_TRUE(race.ghost.loaded);
        game.raceFrames = c.raceFrames;
        NoteCheckpointHit(race.circuit.checkpoints[0].position);
        EXPECT_EQ(race.notices.split.text, c.text);
        EXPECT_TRUE(SameColor(race.notices.split.color, c.color));
        EXPECT_TRUE(NoticeShows(race.notices.split));
        game.raceFrames = c.raceFrames + 71;
        EXPECT_TRUE(NoticeShows(race.notices.split));
        game.raceFrames = c.raceFrames + 72;
        EXPECT_FALSE(NoticeShows(race.notices.split));
        EXPECT_FALSE(NoticeShows(race.notices.lap)) << "no lap was finished";
    }
}

TEST_F(GhostRaceTest, EachLapShowsItsTimeWithOrWithoutAGhost)
{
    for (bool withGhost : {false, true})
    {
        SCOPED_TRACE(withGhost ? "with a ghost" : "without a ghost");
        fs::remove_all(scratch.path / "ghosts");
        if (withGhost)
        {
            WriteWholeFile(ghostPath, GhostText(RaceableGhost(race.circuit.id)));
        }
        StartWithGhost();
        // The checkpoint on the finish is reached again at each lap's start: it is no hit of its own.
        game.raceFrames = 1;
        NoteCheckpointHit(race.circuit.checkpoints[3].position);
        EXPECT_TRUE(race.record.hits.empty());
        EXPECT_FALSE(NoticeShows(race.notices.split));

        // Hundredths as the clock shows them, cut off, not rounded: 505 frames, 21.0417 seconds,
        // show as 21.04.
        const int32_t lapEnds[] = {505, 972};
        const char *const lapTexts[] = {"LAP 21.04", "LAP 19.46"};
        for (int lap = 0; lap < 2; lap++)
        {
            game.raceFrames = lapEnds[lap];
            NoteLapFinished();
            EXPECT_EQ(race.notices.lap.text, lapTexts[lap]);
            EXPECT_TRUE(NoticeShows(race.notices.lap));
            // The finish is a hit too, held against the ghost's hit of the same number.
            EXPECT_EQ(NoticeShows(race.notices.split), withGhost);
        }
        EXPECT_EQ(race.record.lapEnds, (std::vector<int32_t>{2104, 4050}));
        EXPECT_EQ(race.record.hits, (std::vector<int32_t>{2104, 4050}));
        if (withGhost)
        {
            // The second hit against the ghost's second, 2 seconds in.
            EXPECT_EQ(race.notices.split.text, "+38.50");
        }
    }
}

TEST_F(GhostRaceTest, AFinishedRaceIsTheLastRaceAndAFasterOneBecomesTheGhost)
{
    // The ghost raced finished in 10.40; NEW BEST is beating the circuit's own best time, which
    // a ghost put in by hand (a friend's) need not match.
    const struct
    {
        const char *name;
        int32_t bestTime;
        std::vector<int32_t> lapEnds; // race frames, 24 a second
        bool newBest;
        bool ghostReplaced;
        int bestLap;
    } cases[] = {
        {"faster than the ghost and the best", 1040, {72, 144, 240}, true, true, 0},
        {"slower than the ghost and the best", 1000, {84, 149, 252}, false, false, 1},
        {"slower than a friend's ghost, no best yet", 0, {84, 149, 252}, true, false, 1},
        {"slower than a friend's ghost, faster than the best", 1100, {84, 149, 252}, true, false, 1},
        {"faster than a friend's ghost, slower than the best", 900, {72, 144, 240}, false, true, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteWholeFile(ghostPath, GhostText(RaceableGhost(race.circuit.id)));
        const std::string before = ReadWholeFile(ghostPath);
        game.bestTime = c.bestTime;
        StartWithGhost();
        EXPECT_TRUE(FinishLaps(c.lapEnds).empty());

        EXPECT_TRUE(race.last.finished);
        EXPECT_EQ(race.last.circuitId, race.circuit.id);
        EXPECT_EQ(race.last.time, c.lapEnds[2] * 100 / GameState::framesPerSecond);
        EXPECT_EQ(race.last.laps[0] + race.last.laps[1] + race.last.laps[2], race.last.time);
        EXPECT_EQ(race.last.bestLap, c.bestLap);
        EXPECT_EQ(race.last.newBest, c.newBest);
        EXPECT_EQ(race.notices.lap.text, "LAP " + HundredthsToText(race.last.laps[2]));

        Ghost kept;
        std::string reason;
        ASSERT_EQ(ReadGhostFile(ghostPath, race.circuit.id, kept, reason), GhostRead::Loaded) << reason;
        if (c.ghostReplaced)
        {
            EXPECT_EQ(kept.time, race.last.time);
            EXPECT_EQ(kept.laps, race.last.laps);
            EXPECT_EQ(kept.hits, race.record.hits);
            ASSERT_EQ(kept.frames.size(), 3u);
            EXPECT_EQ(kept.frames[0].x, 100.0f);
            EXPECT_EQ(kept.frames[0].heading, 90.0f);
        }
        else
        {
            EXPECT_EQ(ReadWholeFile(ghostPath), before);
        }
    }
}

// The last race keeps the medal its time earned on the circuit raced, and whether it is better
// than the one the circuit's best time held when the race began; a circuit without a target time
// has no medals to earn.
TEST_F(GhostRaceTest, AFinishedRaceKeepsTheMedalItEarnedAndWhetherItIsNew)
{
    const Medals medals = {1000, 1050, 1100, 1200};
    const struct
    {
        const char *name;
        std::optional<Medals> medals;
        int32_t bestTime;
        int32_t finishFrame; // at 24 a second
        Medal medal;
        bool newMedal;
    } cases[] = {
        {"no medals on the circuit", std::nullopt, 0, 216, Medal::None, false},
        {"the author's on the first race", medals, 0, 240, Medal::Author, true},
        {"gold over silver", medals, 1100, 252, Medal::Gold, true},
        {"gold again, a faster gold", medals, 1050, 246, Medal::Gold, false},
        {"silver below a held gold", medals, 1050, 264, Medal::Silver, false},
        {"none, a frame past bronze", medals, 0, 289, Medal::None, false},
        {"bronze, the first medal", medals, 1500, 288, Medal::Bronze, true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        race.circuit.medals = c.medals;
        game.bestTime = c.bestTime;
        StartWithGhost();
        FinishLaps({72, 144, c.finishFrame});
        ASSERT_TRUE(race.last.finished);
        EXPECT_EQ(race.last.medal, c.medal);
        EXPECT_EQ(race.last.newMedal, c.newMedal);
    }
}

// The file was refused at the race's start, so it blocks no race: the finish takes its place,
// however slow, and says so. A later game's ghost may be raced by that game: it stays as it is.
TEST_F(GhostRaceTest, AFinishReplacesARefusedGhostFileAndLeavesAnotherVersionsAlone)
{
    const std::string good = GhostText(RaceableGhost(race.circuit.id));
    const struct
    {
        const char *name;
        std::string before;
        // What the finish posted after "ghost <path> ".
        const char *line;
        bool replaced;
    } cases[] = {
        {"damaged", good.substr(0, good.size() - 4), "replaced: truncated after 2 of 3 frames", true},
        {"empty", "", "replaced: empty", true},
        {"a time its frames cannot make", Replaced(good, "frames 3", "frames 2000"),
         "replaced: a race time its frames cannot make (1040 for 2000 frames, at least 7495)", true},
        {"a lap without its hit", Replaced(good, " 640 ", " 641 "),
         "replaced: damaged at line 5 (a lap that does not end at its last hit)", true},
        {"of a later version", Replaced(good, "ghost 2", "ghost 3"),
         "not kept, the file there is a ghost of another version of the game", false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteWholeFile(ghostPath, c.before);
        struct stat before = {};
        ASSERT_EQ(stat(ghostPath.c_str(), &before), 0);
        ASSERT_EQ(StartWithGhost().size(), 1u) << "the start says why the file is not raced";

        // Slower than the 10.40 that the file says, or would say.
        EXPECT_EQ(FinishLaps({96, 192, 288}),
                  std::vector<std::string>{"ghost " + ghostPath.string() + " " + c.line});
        Ghost kept;
        std::string reason;
        if (c.replaced)
        {
            ASSERT_EQ(ReadGhostFile(ghostPath, race.circuit.id, kept, reason), GhostRead::Loaded) << reason;
            EXPECT_EQ(kept.time, 1200);
            EXPECT_EQ(kept.frames.size(), 3u);
            continue;
        }
        EXPECT_EQ(ReadGhostFile(ghostPath, race.circuit.id, kept, reason), GhostRead::OtherVersion);
        struct stat after = {};
        ASSERT_EQ(stat(ghostPath.c_str(), &after), 0);
        EXPECT_EQ(ReadWholeFile(ghostPath), c.before);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}

TEST_F(GhostRaceTest, TimesAreWholeHundredthsAsTheClockShowsThem)
{
    const struct
    {
        int64_t hundredths;
        const char *text;
    } texts[] = {{2105, "21.05"}, {-125, "-1.25"}, {-5, "-0.05"},
                 {0, "0.00"},     {7530, "75.30"}, {100, "1.00"}};
    for (const auto &c : texts)
    {
        EXPECT_EQ(HundredthsToText(c.hundredths), c.text);
    }
    // A time read from the clock on the screen is the time kept: 505 frames show as 00:21.04, and
    // are kept as 2104.
    for (int32_t clock : {0, 23, 505, 1812, 14399, 86400, 143982})
    {
        int minutes = 0;
        int seconds = 0;
        int hundredths = 0;
        ASSERT_EQ(std::sscanf(FormatRaceClock(clock).c_str(), "%d:%d.%d", &minutes, &seconds, &hundredths),
                  3);
        EXPECT_EQ(RaceClockHundredths(clock), (minutes * 60 + seconds) * 100 + hundredths) << clock;
    }
}
} // namespace
