#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "autopilot/autopilot_race.h"

#include "race/circuit.h"
#include "race/circuit_reader.h"
#include "race/clock_format.h"
#include "race/leaderboard.h"
#include "race/medals.h"
#include "race/race_hud_testing.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/start_count.h"
#include "save/circuit_records.h"
#include "save/ghost_file.h"
#include "save/save_file.h"
#include "shell/circuit_line.h"
#include "shell/circuit_list.h"
#include "shell/circuit_option.h"
#include "shell/frame_drawing.h"
#include "shell/game_loading.h"
#include "shell/monitor_point.h"
#include "state/game_state.h"
#include "state/message_log.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "support/save_records.h"
#include "support/scratch_folder.h"
#include "support/text_file.h"
#include "tiled/map_model.h"
#include "tiled/map_model_testing.h"
#include "tiled/tmx_reader.h"

namespace
{
// The circuit's target time is one a decent driver beats: the autopilot does, with a little
// to spare.
void ExpectTargetBeaten(const std::string &mapPath)
{
    Circuit read;
    std::string reason;
    ASSERT_TRUE(ReadCircuitFile(mapPath, "", read, reason)) << reason;
    ASSERT_TRUE(read.targetTime.has_value()) << mapPath;
    EXPECT_LT(RaceClockSeconds(), *read.targetTime) << mapPath;
    EXPECT_GT(RaceClockSeconds(), *read.targetTime - 5.0f) << mapPath << ": a target to reach for";
    ::testing::Test::RecordProperty("targetTime", std::to_string(*read.targetTime));
}

TEST_F(AutopilotRaceTest, ThreeLapsFromTheTitleScreenAndBack)
{
    ASSERT_TRUE(messageLog.lines.empty()) << "start-up reported: " << messageLog.lines.front();
    ASSERT_FALSE(RayTiled::tiledMap.layers.empty());
    game.bestScore = 1200;
    ASSERT_EQ(RankLeaderboard()[7].name, "USER");

    ClickPlay();
    ASSERT_TRUE(game.transitionActive);
    EXPECT_EQ(game.truckPos.x, 114.6f);
    EXPECT_EQ(game.lap, 1);

    // The change counts down from the click frame on.
    const float changeTime = RunWhileOn(ScreenState::Title, 1.0f);
    ASSERT_EQ(game.screen, ScreenState::Race);
    // Counted down in single precision, 12 frames of 1/24 s may leave a trace of time: the
    // change comes on the frame that brings the time to 0.5 s, within rounding.
    EXPECT_GE(changeTime, 0.5f - 1e-5f);
    EXPECT_LT(changeTime - frameTime, 0.5f + 1e-5f);

    int raceFrames = 0;
    const std::vector<std::string> log = DriveRace(raceFrames);
    ASSERT_TRUE(game.transitionActive) << "the autopilot got lost at (" << game.truckPos.x << ", "
                                       << game.truckPos.y << ") on lap " << game.lap;

    const std::string hit = "checkpoint hit";
    const std::string lap = "lap finished";
    // Checkpoint 4 at the start of each lap, 1 to 3 on the way, and no message at the end.
    EXPECT_EQ(log, (std::vector<std::string>{hit, hit, hit, hit, lap, hit, hit, hit, hit, lap, hit, hit, hit,
                                             hit}));
    EXPECT_EQ(game.lap, 3);
    EXPECT_EQ(game.transitionTarget, ScreenState::Title);
    // Started at 2.5 s, the change already counted down the finishing frame.
    EXPECT_FLOAT_EQ(game.transitionTimeLeft, 2.5f - frameTime);

    // The clock ran one frame per race frame; the score comes from its whole seconds.
    EXPECT_EQ(game.raceFrames, raceFrames);
    const int score = 50000 - 100 * (raceFrames / GameState::framesPerSecond);
    EXPECT_GT(score, 1200);
    RecordProperty("raceFrames", raceFrames);
    RecordProperty("score", score);
    EXPECT_EQ(game.bestScore, score);
    ExpectTargetBeaten(RayTiled::gameMapPath);

    // The change back: the truck and the clock stand still, and the race screen stays for 2.5 s.
    const Vector2 parked = game.truckPos;
    const int32_t clock = game.raceFrames;
    float backTime = frameTime;
    while (game.screen == ScreenState::Race)
    {
        ASSERT_LT(backTime, 3.0f);
        script.held = {KEY_W, KEY_D};
        EXPECT_TRUE(Frame().empty());
        backTime += frameTime;
        EXPECT_EQ(game.truckPos.x, parked.x);
        EXPECT_EQ(game.truckPos.y, parked.y);
        EXPECT_EQ(game.raceFrames, clock);
    }
    EXPECT_GE(backTime, 2.5f - 1e-4f);
    EXPECT_LT(backTime - frameTime, 2.5f + 1e-4f);
    EXPECT_FALSE(game.transitionActive);

    // Back on the title screen, "USER" has climbed to the top of the board.
    script.held.clear();
    Frame();
    EXPECT_EQ(game.screen, ScreenState::Title);
    std::vector<LeaderboardEntry> board = RankLeaderboard();
    EXPECT_EQ(board[0].name, "USER");
    EXPECT_EQ(board[0].score, score);
    EXPECT_EQ(board[1].name, "JEK");
}

// The gids of the loaded map's first layer, the road.
std::vector<uint16_t> RoadGids()
{
    std::vector<uint16_t> gids;
    for (const RayTiled::TileCell &cell :
         static_cast<const RayTiled::TileLayer &>(*RayTiled::tiledMap.layers.at(0)).cells)
    {
        gids.push_back(cell.gid);
    }
    return gids;
}

// The figure eight, chosen as the command line chooses it: its start, its six checkpoints
// through both loops and over the crossing twice a lap, and records of its own in the save file,
// taken over from the line version 1.0.0 kept under its file name and written as the race ends.
TEST_F(AutopilotRaceTest, ThreeLapsOfTheFigureEightKeepItsOwnRecords)
{
    ScratchFolder scratch("zorvants-figure8");
    ASSERT_FALSE(scratch.path.empty());
    const std::filesystem::path save = scratch.path / "sav";
    const std::string shippedLine = "score||52,158,0,0\n";
    const std::string legacyLine = "best:figure8.tmx||176,4,0,0\n";
    const std::string otherLines = "best:figure8.tmx.bak||9,0,0,0\nbest:oval.tmx||1,0,0,0\n";
    std::ofstream(save, std::ios::binary) << shippedLine << legacyLine << otherLines;
    game.saveFileName = save.string();
    game.saveEnabled = true;

    std::string refused;
    ASSERT_TRUE(ChooseCircuit("assets/circuits/figure8.tmx", refused)) << refused;
    const std::string scoreKey = race.circuit.keys.score;
    const std::string timeKey = race.circuit.keys.time;
    ASSERT_EQ(scoreKey, "best:" + race.circuit.id);
    LoadBestScore();
    LoadCircuitMap();
    ASSERT_FALSE(RayTiled::tiledMap.layers.empty());

    // The first frame on screen, the circuit takes over its line of version 1.0.0: the board shows
    // the figure eight's best, not the shipped circuit's 40500, and the file holds it under the
    // circuit's own key too.
    Frame();
    const std::vector<LeaderboardEntry> before = RankLeaderboard();
    ASSERT_EQ(before[7].name, "USER");
    EXPECT_EQ(before[7].score, 1200);
    EXPECT_EQ(ReadWholeFile(save), shippedLine + legacyLine + otherLines + SaveRecordLine(scoreKey, 1200));

    ClickPlay();
    ASSERT_TRUE(game.transitionActive);
    EXPECT_EQ(game.truckPos.x, -370.6f);
    EXPECT_EQ(game.truckPos.y, 214.4f);
    EXPECT_EQ(game.heading, 0.0f);
    RunWhileOn(ScreenState::Title, 1.0f);
    ASSERT_EQ(game.screen, ScreenState::Race);

    int raceFrames = 0;
    const std::vector<std::string> log = DriveRace(raceFrames);
    ASSERT_TRUE(game.transitionActive) << "the autopilot got lost at (" << game.truckPos.x << ", "
                                       << game.truckPos.y << ") on lap " << game.lap;
    // Every checkpoint once a lap, the one on the finish included, and a message between laps.
    ASSERT_EQ(checkpoints.size(), 6u);
    std::vector<std::string> expected;
    for (int lap = 1; lap <= 3; lap++)
    {
        expected.insert(expected.end(), checkpoints.size(), "checkpoint hit");
        if (lap < 3)
        {
            expected.push_back("lap finished");
        }
    }
    EXPECT_EQ(log, expected);
    EXPECT_EQ(game.lap, 3);

    const int score = 50000 - 100 * (raceFrames / GameState::framesPerSecond);
    EXPECT_EQ(game.raceFrames, raceFrames);
    EXPECT_GT(score, 1200);
    RecordProperty("raceFrames", raceFrames);
    RecordProperty("score", score);
    EXPECT_EQ(game.bestScore, score);
    ExpectTargetBeaten("assets/circuits/figure8.tmx");
    // The best time is the clock at the finish, to the hundredth it shows.
    const int32_t time = game.bestTime;
    EXPECT_EQ(FormatRaceTime(time), FormatRaceClock(game.raceFrames));
    EXPECT_EQ(time / 100, raceFrames / GameState::framesPerSecond);

    // The records are in the file once the finishing frame is on screen, before any shutdown:
    // the new best over the taken-over one, the time after it, every other line as it was.
    const std::string written = shippedLine + legacyLine + otherLines + SaveRecordLine(scoreKey, score) +
                                SaveRecordLine(timeKey, time);
    EXPECT_EQ(ReadWholeFile(save), written);

    RunWhileOn(ScreenState::Race, 3.0f);
    Frame();
    ASSERT_EQ(game.screen, ScreenState::Title);
    const std::vector<LeaderboardEntry> after = RankLeaderboard();
    EXPECT_EQ(after[0].name, "USER");
    EXPECT_EQ(after[0].score, score);

    // Shutdown's save writes the same again.
    SaveBestScore();
    EXPECT_EQ(ReadWholeFile(save), written);
}

// The circuits painted with the kit, chosen as the command line chooses them and raced from the
// title screen: their checkpoints in order every lap, within their targets, the autopilot along
// their racing lines on the road all the way, clear of the grass, the sand and the walls.
TEST_F(AutopilotRaceTest, TheKitsCircuitsAreRacedOnTheRoadWithinTheirTargets)
{
    struct Case
    {
        const char *map;
        size_t checkpoints;
    };
    const std::vector<Case> cases = {
        {"assets/circuits/sandtrap.tmx", 6},
        {"assets/kit/circuit-template.tmx", 4},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.map);
        ResetGameStores();
        OpenVirtualScreen();
        ASSERT_TRUE(LoadGame());
        FinishLoading();
        std::string refused;
        ASSERT_TRUE(ChooseCircuit(c.map, refused)) << refused;
        ASSERT_TRUE(race.circuit.ordered);
        LoadCircuitMap();
        ASSERT_TRUE(RayTiled::tiledMap.surfaces.Any());
        ClickPlay();
        RunWhileOn(ScreenState::Title, 1.0f);
        ASSERT_EQ(game.screen, ScreenState::Race);

        int raceFrames = 0;
        const std::vector<std::string> log = DriveRace(raceFrames);
        ASSERT_TRUE(game.transitionActive) << "the autopilot got lost at (" << game.truckPos.x << ", "
                                           << game.truckPos.y << ") on lap " << game.lap;
        ASSERT_EQ(checkpoints.size(), c.checkpoints);
        std::vector<std::string> expected;
        for (int lap = 1; lap <= 3; lap++)
        {
            expected.insert(expected.end(), c.checkpoints, "checkpoint hit");
            if (lap < 3)
            {
                expected.push_back("lap finished");
            }
        }
        EXPECT_EQ(log, expected);
        EXPECT_EQ(offRoadFrames, 0) << "of " << raceFrames << " frames";
        EXPECT_EQ(game.raceFrames, raceFrames);
        ExpectTargetBeaten(c.map);
        RecordProperty(std::string(c.map) + " raceClock", std::to_string(RaceClockSeconds()));
        std::printf("%s: %.2f s, %d frames\n", c.map, double(RaceClockSeconds()), raceFrames);
    }
}

// A circuit of the player's own folder, chosen on the title screen through the frame steps and
// raced to the end: its map takes the place of the one loaded as the race starts, its records are
// in the save as soon as the race is over, beside the choice, and back on the title its best time
// shows within its target. Another race on it loads nothing again.
TEST_F(AutopilotRaceTest, ACircuitOfThePlayersFolderIsChosenAndRaced)
{
    ScratchFolder scratch("zorvants-own-circuit");
    ASSERT_FALSE(scratch.path.empty());
    const std::filesystem::path source = ZORVANTS_SOURCE_DIR;
    std::filesystem::create_directory_symlink(source / "assets", scratch.path / "assets");
    std::filesystem::create_directory(scratch.path / "circuits");
    for (const char *file : {"road.tsx", "map_road.png", "map_markers.png"})
    {
        std::filesystem::copy_file(source / "assets/circuits" / file, scratch.path / "circuits" / file);
    }
    // The figure eight with its first checkpoint a little further on: a layout of its own.
    std::string map = ReadWholeFile(source / "assets/circuits/figure8.tmx");
    for (const auto &[from, to] : {std::pair<std::string, std::string>{"\"FIGURE EIGHT\"", "\"My own\""},
                                   {"name=\"cp1\" x=\"36\"", "name=\"cp1\" x=\"40\""}})
    {
        const size_t at = map.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        map.replace(at, from.size(), to);
    }
    std::ofstream(scratch.path / "circuits/mine.tmx", std::ios::binary) << map;

    // The game as after its first frame, in the scratch folder.
    ResetGameStores();
    const ScopedWorkingDirectory inside(scratch.path);
    game.saveFileName = (scratch.path / "sav").string();
    game.saveEnabled = true;
    OpenVirtualScreen();
    ASSERT_TRUE(LoadGame());
    FinishLoading();
    std::vector<unsigned> unloaded;
    const SeamGuard recorded =
        RayTiled::SetTextureUnloader([&unloaded](Texture2D texture) { unloaded.push_back(texture.id); });
    const std::vector<uint16_t> shippedRoad = RoadGids();

    // The shipped circuits, then the player's: Left wraps round to the player's circuit.
    script.frameTime = frameTime;
    for (int frame = 0; frame < 5; frame++)
    {
        Frame();
    }
    std::vector<std::string> titles;
    for (const ListedCircuit &entry : circuitList.entries)
    {
        titles.push_back(entry.circuit.title);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"LONG HAUL", "FIGURE EIGHT", "SAND TRAP", "MY OWN"}));
    script.Press(KEY_LEFT);
    Frame();
    script.Release(KEY_LEFT);
    ASSERT_EQ(race.circuit.name, "mine.tmx");
    const std::string scoreKey = race.circuit.keys.score;
    const std::string timeKey = race.circuit.keys.time;

    ClickPlay();
    RunWhileOn(ScreenState::Title, 1.0f);
    ASSERT_EQ(game.screen, ScreenState::Race);
    EXPECT_FALSE(unloaded.empty()) << "the shipped map's textures were not given back";
    ASSERT_FALSE(RayTiled::tiledMap.layers.empty());
    EXPECT_NE(RoadGids(), shippedRoad) << "the road is still the shipped circuit's";

    int raceFrames = 0;
    DriveRace(raceFrames);
    ASSERT_TRUE(game.transitionActive) << "the autopilot got lost at (" << game.truckPos.x << ", "
                                       << game.truckPos.y << ") on lap " << game.lap;
    // The finishing frame is on screen: the records are in the file, after the choice, which went
    // in half a second after the step.
    const int32_t score = game.bestScore;
    const int32_t time = game.bestTime;
    EXPECT_EQ(ReadWholeFile(scratch.path / "sav"),
              SaveRecordLine(chosenCircuitKey, static_cast<int32_t>(ChoiceBits(race.circuit.id))) +
                  SaveRecordLine(scoreKey, score) + SaveRecordLine(timeKey, time));

    RunWhileOn(ScreenState::Race, 3.0f);
    Frame();
    ASSERT_EQ(game.screen, ScreenState::Title);
    const CircuitLine line = CurrentCircuitLine();
    EXPECT_EQ(line.name, "MY OWN");
    EXPECT_EQ(line.best, "BEST " + FormatRaceClock(game.raceFrames));
    EXPECT_EQ(line.held, Medal::Author);
    EXPECT_EQ(line.medal, "AUTHOR 01:11.00");

    // A second race on the same circuit keeps the map it has.
    const size_t unloadsBefore = unloaded.size();
    ClickPlay();
    RunWhileOn(ScreenState::Title, 1.0f);
    ASSERT_EQ(game.screen, ScreenState::Race);
    EXPECT_EQ(unloaded.size(), unloadsBefore);
}
// The race clock counts the frames the truck drives in, 24 a second, however long a slow or
// stalling machine takes over them. The autopilot's keys of one race, frame by frame from the
// first of the race screen, are recorded at full pace and played again, each from R, with frames
// of a twelfth of a second, of half a second, and of no time at all between slow ones: the same
// race to the frame, its laps and time its frames' at 24 a second.
TEST_F(AutopilotRaceTest, ARaceTakesItsFramesTimeHoweverLongItsFramesTake)
{
    struct Raced
    {
        int32_t time = 0;
        std::array<int32_t, 3> laps = {};
        std::vector<GhostFrame> frames;
    };
    const auto finished = [] { return Raced{race.last.time, race.last.laps, race.record.frames}; };

    // Recorded: Play, the change to the race screen, then the race from its first frame there.
    ClickPlay();
    RunWhileOn(ScreenState::Title, 1.0f);
    ASSERT_EQ(game.screen, ScreenState::Race);
    std::vector<std::set<int>> keys;
    while (!game.transitionActive && keys.size() < static_cast<size_t>(frameLimit))
    {
        script.held = AutopilotKeys();
        keys.push_back(script.held);
        Frame();
    }
    ASSERT_TRUE(game.transitionActive) << "the autopilot got lost on lap " << game.lap;
    ASSERT_TRUE(race.last.finished);
    const Raced recorded = finished();
    ASSERT_EQ(recorded.frames.size(), keys.size() - countHeldFrames);
    EXPECT_EQ(recorded.time, static_cast<int32_t>(recorded.frames.size() * 100 / GameState::framesPerSecond));
    RecordProperty("fullPaceTime", FormatRaceTime(recorded.time));

    const struct
    {
        const char *name;
        std::vector<float> frameTimes; // in turn, round and round
    } paces[] = {
        {"full pace", {frameTime}},
        {"half pace", {2.0f * frameTime}},
        {"frames of half a second", {0.5f}},
        {"stalls: frames of no time between slow ones", {0.0f, 0.0f, 0.25f}},
    };
    for (const auto &pace : paces)
    {
        SCOPED_TRACE(pace.name);
        race.last = LastRace{};
        script.Press(KEY_R);
        for (size_t frame = 0; frame < keys.size(); frame++)
        {
            script.frameTime = pace.frameTimes[frame % pace.frameTimes.size()];
            script.held.insert(keys[frame].begin(), keys[frame].end());
            Frame();
            script.held.clear();
        }
        ASSERT_TRUE(race.last.finished) << "not finished in the recorded frames";
        const Raced replayed = finished();
        EXPECT_EQ(replayed.time, recorded.time);
        EXPECT_EQ(replayed.laps, recorded.laps);
        ASSERT_EQ(replayed.frames.size(), recorded.frames.size());
        for (size_t i = 0; i < recorded.frames.size(); i++)
        {
            ASSERT_EQ(replayed.frames[i].x, recorded.frames[i].x) << "frame " << i;
            ASSERT_EQ(replayed.frames[i].y, recorded.frames[i].y) << "frame " << i;
            ASSERT_EQ(replayed.frames[i].heading, recorded.frames[i].heading) << "frame " << i;
        }
        if (pace.frameTimes.front() == 2.0f * frameTime)
        {
            RecordProperty("halfPaceTime", FormatRaceTime(replayed.time));
        }
    }
}
} // namespace
