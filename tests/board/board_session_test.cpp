// The game's session with a real board of times, in this process: pumped as the frames pump it
// until the board's answers have come (counted in pumps, with a wall-clock limit only for
// safety). A player signs up and their race is ranked; a name taken is asked again; a race the
// board refuses is dropped with its reason; a board that is down or lost the circuit or the player
// changes nothing but when the race goes; the standing of the chosen circuit and the ghosts of the
// record and of the race above are fetched, once a minute at most, and a damaged one is refused.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

#include "board/board_process.h"
#include "save/ghost_file.h"
#include "shell/board_session.h"
#include "shell/board_session_state_testing.h"
#include "state/board_state.h"
#include "state/game_state.h"
#include "state/message_log.h"
#include "support/game_stores.h"
#include "support/scratch_folder.h"
#include "support/text_file.h"
#include "support/web_address.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// Well past what any answer takes; a session that needs it has hung.
constexpr auto pumpLimit = 60s;

class BoardSession : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path.empty());
        fs::create_directories(player);
        fs::create_directories(boardData);
        game.saveFileName = (player / "sav").string();
        game.saveEnabled = true;
        circuit = ShippedCircuit("map1.tmx");
        ASSERT_FALSE(circuit.id.empty());
        StartBoard();
    }

    void TearDown() override
    {
        StopBoardSession();
    }

    // The board, on the port it had before when it had one, so the session's address stays.
    void StartBoard(const fs::path &data = {}, std::vector<std::string> options = {})
    {
        if (port != 0)
        {
            options.push_back("--listen");
            options.push_back("127.0.0.1:" + std::to_string(port));
        }
        server = std::make_unique<BoardProcess>(data.empty() ? boardData : data, options);
        ASSERT_TRUE(server->Listening()) << server->Log();
        port = server->Port();
        client = server->Client();
    }

    std::string Address() const
    {
        return WebAddress("http", "127.0.0.1:") + std::to_string(port);
    }

    // Pumps the session once a few milliseconds, as frames would, until the check holds: the
    // pumps it took, or -1 when it never held.
    long PumpUntil(const std::function<bool()> &check)
    {
        const auto deadline = std::chrono::steady_clock::now() + pumpLimit;
        for (long pumps = 1; std::chrono::steady_clock::now() < deadline; pumps++)
        {
            PumpBoardSession();
            if (check())
            {
                return pumps;
            }
            std::this_thread::sleep_for(2ms);
        }
        return -1;
    }

    // Pumps for a while, for what must not happen in it.
    void PumpFor(std::chrono::milliseconds length)
    {
        const auto end = std::chrono::steady_clock::now() + length;
        while (std::chrono::steady_clock::now() < end)
        {
            PumpBoardSession();
            std::this_thread::sleep_for(2ms);
        }
    }

    Ghost Race(int variant = 0) const
    {
        Ghost ghost;
        std::string reason;
        EXPECT_TRUE(ParseGhost(RaceOf(circuit, variant), circuit.id, ghost, reason)) << reason;
        return ghost;
    }

    void Finish(const Ghost &race)
    {
        SendFinishedRace(race, "Long Haul", circuit.layoutText);
    }

    fs::path WaitingFile() const
    {
        return player / "board-races" / (circuit.id + ".race");
    }

    std::vector<std::string> Names()
    {
        return BoardNames(*client, circuit.id);
    }

    // How often the board's log names a request of this method and path so far.
    size_t Requests(const std::string &methodAndPath) const
    {
        const std::string log = server->Log();
        size_t count = 0;
        for (size_t at = log.find(" " + methodAndPath + " "); at != std::string::npos;
             at = log.find(" " + methodAndPath + " ", at + 1))
        {
            count++;
        }
        return count;
    }

    std::string MessageLogText() const
    {
        std::string text;
        for (const std::string &line : messageLog.lines)
        {
            text += line + "\n";
        }
        return text;
    }

    // The token of the player's file for the board in use.
    std::string KeptToken() const
    {
        const std::string file = ReadWholeFile(player / "board-player");
        const size_t line = file.find(Address() + " ");
        if (line == std::string::npos)
        {
            return {};
        }
        const size_t end = file.find('\n', line);
        return file.substr(file.rfind(' ', end) + 1, end - file.rfind(' ', end) - 1);
    }

    ScratchFolder folder{"board_session"};
    const fs::path player = folder.path / "player";
    const fs::path boardData = folder.path / "board";
    std::unique_ptr<BoardProcess> server;
    std::unique_ptr<httplib::Client> client;
    int port = 0;
    TestCircuit circuit;
};

TEST_F(BoardSession, SignsUpRegistersTheCircuitAndRanksTheRace)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const mode_t umaskBefore = umask(0);
    StartBoardSession(Address(), "ace");
    EXPECT_TRUE(board.active);
    EXPECT_EQ(board.address, Address());
    EXPECT_GT(PumpUntil([] { return board.playerName == "ACE"; }), 0) << MessageLogText();
    umask(umaskBefore);
    const Ghost race = Race();
    Finish(race);
    EXPECT_TRUE(board.lastRaceSent);
    EXPECT_TRUE(fs::exists(WaitingFile()));
    EXPECT_GT(PumpUntil([] { return board.lastRaceAnswered; }), 0) << MessageLogText();
    EXPECT_EQ(board.lastRaceTime, race.time);
    EXPECT_EQ(board.lastRaceRank, 1);
    EXPECT_EQ(board.lastRaceRanked, 1);
    EXPECT_FALSE(board.nameWanted);
    EXPECT_EQ(Names(), std::vector<std::string>{"ACE"});
    EXPECT_FALSE(fs::exists(WaitingFile()));
    // The circuit was registered under the name the title shows.
    const nlohmann::json circuits = nlohmann::json::parse(client->Get("/api/circuits")->body);
    ASSERT_EQ(circuits["circuits"].size(), 1u) << circuits.dump();
    EXPECT_EQ(circuits["circuits"][0]["name"], "LONG HAUL");
    EXPECT_EQ(circuits["circuits"][0]["record"], race.time);

    // The identity is the player's alone, made so whatever the umask, and its token shows nowhere.
    struct stat status = {};
    ASSERT_EQ(stat((player / "board-player").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string token = KeptToken();
    ASSERT_GE(token.size(), 32u) << ReadWholeFile(player / "board-player");
    StopBoardSession();
    const std::string output = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output.find(token), std::string::npos);
    EXPECT_EQ(errors.find(token), std::string::npos);
    EXPECT_EQ(MessageLogText().find(token), std::string::npos);
    EXPECT_EQ(server->Log().find(token), std::string::npos);
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(player))
    {
        if (entry.is_regular_file() && entry.path().filename() != "board-player")
        {
            EXPECT_EQ(ReadWholeFile(entry.path()).find(token), std::string::npos) << entry.path();
        }
    }
}

TEST_F(BoardSession, AsksTheNameAgainWhenItIsTakenAndSendsTheRaceOnceSignedUp)
{
    ASSERT_FALSE(SignUp(*client, "ACE").empty());
    StartBoardSession(Address(), "ACE");
    EXPECT_GT(PumpUntil([] { return board.nameRefusal == "NAME TAKEN"; }), 0) << MessageLogText();
    EXPECT_EQ(board.playerName, "");
    // Nothing asks the name before a race waits for it.
    EXPECT_FALSE(board.nameWanted);
    Finish(Race());
    EXPECT_GT(PumpUntil([] { return board.nameWanted; }), 0);
    EXPECT_TRUE(fs::exists(WaitingFile()));
    board.enteredName = "ace";
    EXPECT_GT(PumpUntil([] { return !board.nameWanted; }), 0);
    EXPECT_GT(PumpUntil([] { return board.nameRefusal == "NAME TAKEN" && board.nameWanted; }), 0);
    board.enteredName = "b0b";
    EXPECT_GT(PumpUntil([] { return board.lastRaceAnswered; }), 0) << MessageLogText();
    EXPECT_EQ(board.playerName, "B0B");
    EXPECT_EQ(board.nameRefusal, "");
    EXPECT_FALSE(board.nameWanted);
    EXPECT_EQ(Names(), std::vector<std::string>{"B0B"});
}

TEST_F(BoardSession, DropsARaceTheBoardRefusesWithItsReason)
{
    StartBoardSession(Address(), "ACE");
    ASSERT_GT(PumpUntil([] { return board.playerName == "ACE"; }), 0);
    // A race the game's reader takes, with a position the board does not find when it drives it.
    Ghost altered = Race();
    altered.frames[altered.frames.size() / 2].x += 3.0f;
    Finish(altered);
    EXPECT_GT(
        PumpUntil([&] { return MessageLogText().find("board refused the race: ") != std::string::npos; }), 0)
        << MessageLogText();
    EXPECT_FALSE(board.lastRaceAnswered);
    EXPECT_FALSE(fs::exists(WaitingFile()));
    EXPECT_TRUE(Names().empty());
    // The line gives the board's reason, and the race is not sent again.
    EXPECT_EQ(MessageLogText().find("no reason given"), std::string::npos) << MessageLogText();
    PumpFor(300ms);
    EXPECT_EQ(Requests("POST /api/circuits/" + circuit.id + "/races"), 1u) << server->Log();
}

TEST_F(BoardSession, KeepsARaceWhileTheBoardIsDownAndSendsItOnceItIsBack)
{
    const SeamGuard delays = SetBoardRetryDelays(50ms, 400ms);
    StartBoardSession(Address(), "ACE");
    ASSERT_GT(PumpUntil([] { return board.playerName == "ACE"; }), 0);
    ASSERT_EQ(server->Stop(), 0);
    const Ghost race = Race();
    Finish(race);
    EXPECT_GT(PumpUntil([&] { return MessageLogText().find("board unreachable") != std::string::npos; }), 0);
    PumpFor(1s);
    EXPECT_TRUE(fs::exists(WaitingFile()));
    EXPECT_FALSE(board.lastRaceAnswered);
    // One line for the run of failures, not one a try.
    const std::string lines = MessageLogText();
    EXPECT_EQ(lines.find("board unreachable"), lines.rfind("board unreachable")) << lines;

    StartBoard();
    EXPECT_GT(PumpUntil([] { return board.lastRaceAnswered; }), 0) << MessageLogText();
    EXPECT_EQ(board.lastRaceRank, 1);
    EXPECT_FALSE(fs::exists(WaitingFile()));
    EXPECT_EQ(Names(), std::vector<std::string>{"ACE"});
}

TEST_F(BoardSession, SendsTheRacesThatWaitedAtTheNextStart)
{
    StartBoardSession(Address(), "ACE");
    ASSERT_GT(PumpUntil([] { return board.playerName == "ACE"; }), 0);
    ASSERT_EQ(server->Stop(), 0);
    Finish(Race());
    StopBoardSession();
    ASSERT_TRUE(fs::exists(WaitingFile()));
    StartBoard();
    // The identity and the race come from the folder; no name is given this time.
    StartBoardSession(Address(), "");
    EXPECT_EQ(board.playerName, "ACE");
    EXPECT_GT(PumpUntil([&] { return !fs::exists(WaitingFile()); }), 0) << MessageLogText();
    EXPECT_EQ(Names(), std::vector<std::string>{"ACE"});
}

TEST_F(BoardSession, KeepsTheBestWaitingRaceOfEachCircuit)
{
    StartBoardSession(Address(), "ACE");
    ASSERT_GT(PumpUntil([] { return board.playerName == "ACE"; }), 0);
    ASSERT_EQ(server->Stop(), 0);
    std::vector<Ghost> races;
    for (int variant : {0, 3, 6, 9})
    {
        races.push_back(Race(variant));
    }
    std::sort(races.begin(), races.end(), [](const Ghost &a, const Ghost &b) { return a.time < b.time; });
    ASSERT_LT(races[1].time, races[2].time);
    // The second fastest, then slower ones, then the fastest: only a faster race takes the place.
    for (const Ghost *race : {&races[1], &races[3], &races[2], &races[0]})
    {
        Finish(*race);
        const bool fastest = race == &races[0];
        EXPECT_EQ(ReadWholeFile(WaitingFile()).find(GhostText(fastest ? races[0] : races[1])) !=
                      std::string::npos,
                  true)
            << race->time;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(player / "board-races"), fs::directory_iterator()), 1);
}

TEST_F(BoardSession, KeepsARaceTheBoardHasNoRoomForYetAndTriesItAgainLater)
{
    const SeamGuard delays = SetBoardRetryDelays(50ms, 400ms);
    ASSERT_EQ(server->Stop(), 0);
    StartBoard({}, {"--races-per-player", "1"});
    StartBoardSession(Address(), "ACE");
    ASSERT_GT(PumpUntil([] { return board.playerName == "ACE"; }), 0);
    Finish(Race(3));
    ASSERT_GT(PumpUntil([] { return board.lastRaceAnswered; }), 0) << MessageLogText();
    // The player's races of the hour are used up: the next waits, and is tried again, unrefused.
    Finish(Race(0));
    EXPECT_GT(PumpUntil([&] { return Requests("POST /api/circuits/" + circuit.id + "/races") >= 3; }), 0)
        << server->Log();
    EXPECT_TRUE(fs::exists(WaitingFile()));
    EXPECT_FALSE(board.lastRaceAnswered);
    EXPECT_EQ(MessageLogText().find("refused"), std::string::npos) << MessageLogText();
}

TEST_F(BoardSession, RegistersTheCircuitAgainOnABoardThatLostIt)
{
    StartBoardSession(Address(), "ACE");
    ASSERT_GT(PumpUntil([] { return board.playerName == "ACE"; }), 0);
    Finish(Race(3));
    ASSERT_GT(PumpUntil([] { return board.lastRaceAnswered; }), 0) << MessageLogText();
    // The board's circuit and its races go behind its back; once it starts again it knows the
    // player but not the circuit.
    ASSERT_EQ(server->Stop(), 0);
    sqlite3 *database = nullptr;
    ASSERT_EQ(sqlite3_open((boardData / "board.sqlite").c_str(), &database), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, "DELETE FROM best_races; DELETE FROM races; DELETE FROM circuits;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(database);
    StartBoard();
    Finish(Race(0));
    EXPECT_GT(PumpUntil([] { return board.lastRaceAnswered; }), 0) << MessageLogText();
    EXPECT_EQ(Names(), std::vector<std::string>{"ACE"});
    EXPECT_EQ(Requests("PUT /api/circuits/" + circuit.id), 1u) << server->Log();
}

TEST_F(BoardSession, DropsAnIdentityTheBoardDoesNotKnowAndAsksTheName)
{
    WriteWholeFile(player / "board-player",
                   "zorvants board player 1\n" + WebAddress("https", "other.example 5 OLD ") +
                       std::string(64, 'a') + "\n" + Address() + " 5 GONE " + std::string(64, 'b') + "\n");
    StartBoardSession(Address(), "");
    EXPECT_EQ(board.playerName, "GONE");
    Finish(Race());
    EXPECT_GT(PumpUntil([] { return board.nameWanted; }), 0) << MessageLogText();
    EXPECT_EQ(board.playerName, "");
    const std::string kept = ReadWholeFile(player / "board-player");
    EXPECT_EQ(kept.find("GONE"), std::string::npos) << kept;
    EXPECT_NE(kept.find(WebAddress("https", "other.example 5 OLD")), std::string::npos) << kept;
    board.enteredName = "NEW";
    EXPECT_GT(PumpUntil([] { return board.lastRaceAnswered; }), 0) << MessageLogText();
    EXPECT_EQ(Names(), std::vector<std::string>{"NEW"});
}

// A board with two ranked racers, ACE ahead of BOB, and the player unranked: the race above the
// player's is BOB's, the last ranked.
class BoardStandingSession : public BoardSession
{
protected:
    void SetUp() override
    {
        BoardSession::SetUp();
        ASSERT_EQ(client->Put("/api/circuits/" + circuit.id, circuit.layoutText, "text/plain")->status, 200);
        // ACE drives the faster of two variants.
        const bool sixFaster = Race(6).time < Race(0).time;
        recordVariant = sixFaster ? 6 : 0;
        aboveVariant = sixFaster ? 0 : 6;
        ASSERT_NE(Race(6).time, Race(0).time);
        for (const auto &[name, variant] : {std::pair{"ACE", recordVariant}, std::pair{"BOB", aboveVariant}})
        {
            const std::string token = SignUp(*client, name);
            ASSERT_EQ(client
                          ->Post("/api/circuits/" + circuit.id + "/races",
                                 {{"Authorization", "Bearer " + token}}, RaceOf(circuit, variant),
                                 "text/plain")
                          ->status,
                      200);
        }
        ASSERT_EQ(Names(), (std::vector<std::string>{"ACE", "BOB"}));
        StartBoardSession(Address(), "YOU");
        ASSERT_GT(PumpUntil([] { return board.playerName == "YOU"; }), 0);
    }

    int recordVariant = 0;
    int aboveVariant = 0;
};

TEST_F(BoardStandingSession, ReadsTheChosenCircuitsStandingAndKeepsTheGhostsOfTheRecordAndTheRaceAbove)
{
    board.chosenCircuit = circuit.id;
    EXPECT_GT(PumpUntil([] { return !board.recordGhostPath.empty() && !board.aboveGhostPath.empty(); }), 0)
        << MessageLogText();
    EXPECT_TRUE(board.chosen.answered);
    EXPECT_EQ(board.chosen.ranked, 2);
    EXPECT_EQ(board.chosen.record.name, "ACE");
    EXPECT_EQ(board.chosen.record.rank, 1);
    EXPECT_EQ(board.chosen.player.rank, 0);
    EXPECT_EQ(board.chosen.above.name, "BOB");
    EXPECT_EQ(board.chosen.above.rank, 2);
    EXPECT_EQ(board.recordGhostPath, (player / "ghosts" / (circuit.id + ".ACE.ghost")).string());
    EXPECT_EQ(board.aboveGhostPath, (player / "ghosts" / (circuit.id + ".BOB.ghost")).string());
    EXPECT_EQ(ReadWholeFile(board.recordGhostPath), RaceOf(circuit, recordVariant));
    EXPECT_EQ(ReadWholeFile(board.aboveGhostPath), RaceOf(circuit, aboveVariant));

    // Another circuit chosen and this one again within the minute: shown as it was read.
    const TestCircuit other = ShippedCircuit("circuits/figure8.tmx");
    board.chosenCircuit = other.id;
    EXPECT_GT(PumpUntil([] { return board.chosen.answered; }), 0);
    EXPECT_EQ(board.chosen.ranked, 0);
    EXPECT_EQ(board.recordGhostPath, "");
    board.chosenCircuit = circuit.id;
    PumpFor(300ms);
    EXPECT_EQ(board.chosen.record.name, "ACE");
    EXPECT_EQ(board.recordGhostPath, (player / "ghosts" / (circuit.id + ".ACE.ghost")).string());
    EXPECT_EQ(Requests("GET /api/circuits/" + circuit.id + "/standing"), 1u) << server->Log();
    EXPECT_EQ(Requests("GET /api/circuits/" + circuit.id + "/races/1"), 1u) << server->Log();

    // The player's own race ranked is read again at once, with the player's rank.
    Finish(Race(3));
    EXPECT_GT(PumpUntil([] { return board.chosen.player.rank > 0; }), 0) << MessageLogText();
    EXPECT_EQ(board.lastRaceRanked, 3);
    EXPECT_EQ(board.chosen.player.name, "YOU");
}

TEST_F(BoardStandingSession, RefusesADamagedGhostFromTheBoardAndKeepsNothingOfIt)
{
    // The record's ghost cut in half in the board's own database, behind its back.
    sqlite3 *database = nullptr;
    ASSERT_EQ(sqlite3_open((boardData / "board.sqlite").c_str(), &database), SQLITE_OK);
    sqlite3_busy_timeout(database, 5000);
    EXPECT_EQ(sqlite3_exec(database,
                           "UPDATE races SET ghost = substr(ghost, 1, length(ghost) / 2) WHERE player_id = "
                           "(SELECT id FROM players WHERE name = 'ACE')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(database);
    board.chosenCircuit = circuit.id;
    EXPECT_GT(PumpUntil([&] { return MessageLogText().find("from the board refused") != std::string::npos; }),
              0)
        << MessageLogText();
    EXPECT_GT(PumpUntil([] { return !board.aboveGhostPath.empty(); }), 0);
    EXPECT_EQ(board.recordGhostPath, "");
    EXPECT_FALSE(fs::exists(player / "ghosts" / (circuit.id + ".ACE.ghost")));
    EXPECT_NE(MessageLogText().find(circuit.id + ".ACE.ghost"), std::string::npos) << MessageLogText();
}

TEST_F(BoardSession, UsesTheBoardEnteredOnTheTitleAndRemembersIt)
{
    StartBoardSession("", "");
    EXPECT_FALSE(board.active);
    board.enteredAddress = WebAddress("ftp", "nowhere");
    PumpBoardSession();
    EXPECT_FALSE(board.active);
    EXPECT_NE(MessageLogText().find("not a board's address"), std::string::npos);
    board.enteredAddress = Address() + "/";
    PumpBoardSession();
    EXPECT_TRUE(board.active);
    EXPECT_EQ(board.address, Address());
    EXPECT_EQ(ReadWholeFile(player / "board"), Address() + "\n");
    StopBoardSession();
    StartBoardSession("", "");
    EXPECT_EQ(board.address, Address());
    // The command line's board is for its run: it is not remembered.
    StopBoardSession();
    StartBoardSession(WebAddress("http", "127.0.0.1:1"), "");
    EXPECT_EQ(board.address, WebAddress("http", "127.0.0.1:1"));
    EXPECT_EQ(ReadWholeFile(player / "board"), Address() + "\n");
    board.enteredAddress = "";
    PumpBoardSession();
    EXPECT_FALSE(board.active);
    StopBoardSession();
    StartBoardSession("", "");
    EXPECT_FALSE(board.active);
    Finish(Race());
    EXPECT_FALSE(fs::exists(player / "board-races"));
}
} // namespace
