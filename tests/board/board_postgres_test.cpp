#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "board/board_process.h"
#include "board/board_store.h"
#include "support/poll.h"
#include "support/scratch_folder.h"
#include "support/scratch_postgres.h"

namespace
{
using namespace std::chrono_literals;

// Boards of these tests take many requests from the one loopback address, and many races of a
// player, without the limits that keep a public board's players from flooding it.
std::vector<std::string> BoardOptions(const ScratchPostgres &server)
{
    return {"--database", server.Uri(), "--requests-per-minute", "1000000", "--races-per-player", "100000"};
}

bool PutCircuit(httplib::Client &client, const TestCircuit &circuit)
{
    const httplib::Result put = client.Put("/api/circuits/" + circuit.id, circuit.layoutText, "text/plain");
    return put && put->status == 200;
}

httplib::Result SendRace(httplib::Client &client, const TestCircuit &circuit, const std::string &token,
                         const std::string &ghost)
{
    return client.Post("/api/circuits/" + circuit.id + "/races", {{"Authorization", "Bearer " + token}},
                       ghost, "text/plain");
}

// The whole board of the circuit, page after page, once the pages a board keeps for a second
// have gone; null when a page was not answered.
nlohmann::json WholeBoard(httplib::Client &client, const TestCircuit &circuit)
{
    nlohmann::json entries = nlohmann::json::array();
    for (int from = 0;; from += 100)
    {
        const httplib::Result page =
            client.Get("/api/circuits/" + circuit.id + "/board?from=" + std::to_string(from) + "&count=100");
        if (!page || page->status != 200)
        {
            return nullptr;
        }
        const nlohmann::json body = nlohmann::json::parse(page->body, nullptr, false);
        if (!body.is_object() || !body["entries"].is_array())
        {
            return nullptr;
        }
        for (const nlohmann::json &entry : body["entries"])
        {
            entries.push_back(entry);
        }
        if (body["entries"].size() < 100)
        {
            return entries;
        }
    }
}

// Every player's best of the races answered as ranked is on the board with that time, the ranks
// go 1, 2, 3 in order of time (ties too, as the board ranks them), and no one is on it twice.
void ExpectBestOfEach(const nlohmann::json &entries, const std::map<std::string, int32_t> &best)
{
    ASSERT_TRUE(entries.is_array());
    std::map<std::string, int32_t> onBoard;
    for (size_t i = 0; i < entries.size(); i++)
    {
        const nlohmann::json &entry = entries[i];
        EXPECT_EQ(entry["rank"], static_cast<int64_t>(i + 1)) << entry;
        if (i > 0)
        {
            EXPECT_LE(entries[i - 1]["time"].get<int32_t>(), entry["time"].get<int32_t>()) << entry;
        }
        EXPECT_TRUE(onBoard.emplace(entry["name"].get<std::string>(), entry["time"].get<int32_t>()).second)
            << entry;
    }
    for (const auto &[name, time] : best)
    {
        ASSERT_TRUE(onBoard.count(name)) << name << " ranked " << time << " and is not on the board";
        EXPECT_EQ(onBoard[name], time) << name;
    }
}

// Boards on one PostgreSQL database, each with a connection of its own as two board processes
// have, keeping races of the same players at once: every player keeps their best race, once.
TEST(BoardPostgres, BoardsSharingTheDatabaseKeepEachPlayersBestRace)
{
    ScratchPostgres server;
    ASSERT_TRUE(server.Start()) << server.error;
    std::vector<std::unique_ptr<BoardStore>> boards;
    for (int i = 0; i < 3; i++)
    {
        boards.push_back(OpenBoardStore(server.Uri()));
    }
    boards[0]->AddCircuit("c1", "C ONE", "layout", "2027-01-01T00:00:00Z");
    std::vector<int64_t> players;
    for (const char *name : {"AAA", "BBB", "CCC", "DDD"})
    {
        players.push_back(
            boards[1]->AddPlayer(name, std::string("hash of ") + name, "2027-01-01T00:00:00Z").value());
    }
    // The same name signed up on two boards at once goes to one of them.
    EXPECT_FALSE(boards[2]->AddPlayer("AAA", "another hash", "2027-01-01T00:00:00Z").has_value());
    std::vector<int32_t> best(players.size(), INT32_MAX);
    std::vector<std::vector<int32_t>> sent(boards.size());
    std::vector<std::thread> threads;
    std::atomic<int> ghost = 0;
    for (size_t b = 0; b < boards.size(); b++)
    {
        threads.emplace_back(
            [&, b]
            {
                std::mt19937 random(static_cast<unsigned>(b));
                for (int i = 0; i < 60; i++)
                {
                    const size_t p = random() % players.size();
                    DrivenRace race;
                    race.circuitId = "c1";
                    race.player = players[p];
                    race.timeHundredths = 4000 + static_cast<int32_t>(random() % 500);
                    race.ghost = "ghost " + std::to_string(ghost++);
                    race.ghostHash = "hash " + race.ghost;
                    race.date = "2027-01-02T00:00:00Z";
                    const RaceStanding standing = boards[b]->KeepRace(race);
                    EXPECT_LE(standing.bestHundredths, race.timeHundredths);
                    sent[b].push_back(static_cast<int32_t>(p) * 10000 + race.timeHundredths);
                }
            });
    }
    for (std::thread &thread : threads)
    {
        thread.join();
    }
    for (const auto &races : sent)
    {
        for (const int32_t race : races)
        {
            best[static_cast<size_t>(race / 10000)] =
                std::min(best[static_cast<size_t>(race / 10000)], race % 10000);
        }
    }
    const std::vector<BoardEntry> entries = boards[0]->Board("c1", 0, 100);
    ASSERT_EQ(entries.size(), players.size());
    for (size_t i = 0; i < entries.size(); i++)
    {
        const size_t p = static_cast<size_t>(entries[i].name[0] - 'A');
        EXPECT_EQ(entries[i].timeHundredths, best[p]) << entries[i].name;
        EXPECT_EQ(entries[i].rank, static_cast<int64_t>(i + 1));
        if (i > 0)
        {
            EXPECT_LE(entries[i - 1].timeHundredths, entries[i].timeHundredths);
        }
    }
}

// The board on PostgreSQL answers 503 while its database is down, and serves again once it is
// back, without a restart.
TEST(BoardPostgres, AnswersUnavailableWhileTheDatabaseIsDownAndReconnects)
{
    ScratchPostgres server;
    ASSERT_TRUE(server.Start()) << server.error;
    ScratchFolder folder("board_postgres");
    BoardProcess board(folder.path, {"--database", server.Uri()});
    ASSERT_TRUE(board.Listening()) << board.Log();
    auto client = board.Client();
    ASSERT_FALSE(SignUp(*client, "ACE").empty());
    ASSERT_TRUE(server.Stop());
    for (const char *path : {"/api/circuits", "/api/circuits/00ff/board"})
    {
        const httplib::Result down = client->Get(path);
        ASSERT_TRUE(down);
        EXPECT_EQ(down->status, 503) << down->body;
        EXPECT_TRUE(nlohmann::json::parse(down->body, nullptr, false).contains("error"));
    }
    const httplib::Result signUp = client->Post("/api/players", "{\"name\": \"BOB\"}", "application/json");
    ASSERT_TRUE(signUp);
    EXPECT_EQ(signUp->status, 503);
    ASSERT_TRUE(server.Start()) << server.error;
    const httplib::Result back = client->Get("/api/circuits");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 200) << back->body;
    EXPECT_TRUE(SignUp(*client, "ACE").empty()); // taken before the outage: it was kept
    EXPECT_FALSE(SignUp(*client, "BOB").empty());
}

// Two board processes on one database, players signing up and sending races to both at once:
// every player's best race is on the board, the same board read from either process.
TEST(BoardPostgres, TwoBoardProcessesOnOneDatabaseRankEveryRaceOnce)
{
    ScratchPostgres server;
    ASSERT_TRUE(server.Start()) << server.error;
    const TestCircuit circuit = ShippedCircuit("map1.tmx");
    ASSERT_FALSE(circuit.id.empty());
    ScratchFolder folders[2] = {ScratchFolder("board_postgres_a"), ScratchFolder("board_postgres_b")};
    std::unique_ptr<BoardProcess> boards[2];
    for (int b = 0; b < 2; b++)
    {
        boards[b] = std::make_unique<BoardProcess>(folders[b].path, BoardOptions(server));
        ASSERT_TRUE(boards[b]->Listening()) << boards[b]->Log();
    }
    ASSERT_TRUE(PutCircuit(*boards[0]->Client(), circuit));
    constexpr int players = 6;
    constexpr int racesEach = 5;
    std::map<std::string, int32_t> best;
    std::mutex bestMutex;
    std::vector<std::thread> threads;
    for (int p = 0; p < players; p++)
    {
        threads.emplace_back(
            [&, p]
            {
                std::unique_ptr<httplib::Client> clients[2] = {boards[0]->Client(), boards[1]->Client()};
                const std::string name = "RACER" + std::to_string(p);
                const std::string token = SignUp(*clients[p % 2], name);
                ASSERT_FALSE(token.empty()) << name;
                int32_t mine = INT32_MAX;
                for (int i = 0; i < racesEach; i++)
                {
                    // Every race a variant of its own: no race is a copy of another player's.
                    const std::string ghost = RaceOf(circuit, 1 + p + players * i);
                    const httplib::Result answer = SendRace(*clients[(p + i) % 2], circuit, token, ghost);
                    ASSERT_TRUE(answer) << name << " race " << i;
                    ASSERT_EQ(answer->status, 200) << answer->body;
                    const nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
                    mine = std::min(mine, body["time"].get<int32_t>());
                    EXPECT_EQ(body["best"], mine) << name << " race " << i;
                    EXPECT_GE(body["rank"].get<int64_t>(), 1);
                    EXPECT_LE(body["rank"].get<int64_t>(), players);
                }
                const std::lock_guard<std::mutex> lock(bestMutex);
                best[name] = mine;
            });
    }
    for (std::thread &thread : threads)
    {
        thread.join();
    }
    ASSERT_EQ(best.size(), static_cast<size_t>(players));
    // A board keeps a page for up to a second, and a race sent to the other process does not
    // drop it.
    std::this_thread::sleep_for(1100ms);
    const nlohmann::json first = WholeBoard(*boards[0]->Client(), circuit);
    const nlohmann::json second = WholeBoard(*boards[1]->Client(), circuit);
    ExpectBestOfEach(first, best);
    EXPECT_EQ(first.size(), static_cast<size_t>(players));
    EXPECT_EQ(first, second);
    EXPECT_EQ(boards[0]->Stop(), 0) << boards[0]->Log();
    EXPECT_EQ(boards[1]->Stop(), 0) << boards[1]->Log();
}

// The database restarted under a stream of sign-ups, races and reads: every request is answered,
// served or turned away with 503 (never a hang nor a 500), every race answered as ranked is on
// the board afterwards, and the board serves again without a restart of its own.
TEST(BoardPostgres, ARestartOfTheDatabaseUnderLoadLosesNoRankedRace)
{
    ScratchPostgres server;
    ASSERT_TRUE(server.Start()) << server.error;
    const TestCircuit circuit = ShippedCircuit("map1.tmx");
    ASSERT_FALSE(circuit.id.empty());
    ScratchFolder folder("board_postgres_restart");
    BoardProcess board(folder.path, BoardOptions(server));
    ASSERT_TRUE(board.Listening()) << board.Log();
    ASSERT_TRUE(PutCircuit(*board.Client(), circuit));
    constexpr int threadCount = 3;
    constexpr int roundsEach = 400; // a bound on the stream, whatever the outage does
    std::atomic<bool> enough = false;
    std::atomic<int> variant = 1;
    std::atomic<int> ranked = 0;
    std::atomic<int> unavailable = 0;
    std::mutex seenMutex;
    std::map<std::string, int32_t> best;
    std::vector<std::string> wrong;
    const auto check =
        [&](const httplib::Result &answer, std::initializer_list<int> served, const std::string &what)
    {
        if (answer && answer->status == 503)
        {
            // As a client would, it waits a little before it asks again.
            unavailable++;
            std::this_thread::sleep_for(20ms);
            return false;
        }
        if (answer && std::find(served.begin(), served.end(), answer->status) != served.end())
        {
            return true;
        }
        const std::lock_guard<std::mutex> lock(seenMutex);
        wrong.push_back(what + ": " +
                        (answer ? std::to_string(answer->status) + " " + answer->body : "no answer"));
        return false;
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; t++)
    {
        threads.emplace_back(
            [&, t]
            {
                const std::unique_ptr<httplib::Client> client = board.Client();
                for (int round = 0; round < roundsEach && !enough; round++)
                {
                    const std::string name = "L" + std::to_string(t) + "N" + std::to_string(round);
                    const httplib::Result signUp = client->Post(
                        "/api/players", nlohmann::json({{"name", name}}).dump(), "application/json");
                    if (check(signUp, {201}, "sign-up of " + name))
                    {
                        const std::string token = nlohmann::json::parse(signUp->body)["token"];
                        const httplib::Result race =
                            SendRace(*client, circuit, token, RaceOf(circuit, variant++));
                        if (check(race, {200}, "race of " + name))
                        {
                            const std::lock_guard<std::mutex> lock(seenMutex);
                            best[name] = nlohmann::json::parse(race->body)["time"].get<int32_t>();
                            ranked++;
                        }
                    }
                    check(client->Get("/api/circuits/" + circuit.id + "/board?from=0&count=10"), {200},
                          "board read");
                    check(client->Get("/api/circuits"), {200}, "circuits read");
                }
            });
    }
    // The outage falls in the middle of the stream: races ranked before it and after it.
    EXPECT_TRUE(PollUntil(60s, [&] { return ranked >= 5; }));
    EXPECT_TRUE(server.Stop()) << server.error;
    const int unavailableBefore = unavailable;
    EXPECT_TRUE(PollUntil(30s, [&] { return unavailable >= unavailableBefore + 10; }));
    EXPECT_TRUE(server.Start()) << server.error;
    const int rankedBefore = ranked;
    EXPECT_TRUE(PollUntil(60s, [&] { return ranked >= rankedBefore + 5; }))
        << "the board did not rank races again once the database was back";
    enough = true;
    for (std::thread &thread : threads)
    {
        thread.join();
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong answers, the first: " << wrong.front();
    EXPECT_GT(unavailable, 0);
    std::this_thread::sleep_for(1100ms);
    ExpectBestOfEach(WholeBoard(*board.Client(), circuit), best);
    EXPECT_FALSE(SignUp(*board.Client(), "AFTER").empty());
    EXPECT_EQ(board.Stop(), 0) << board.Log();
}
} // namespace
