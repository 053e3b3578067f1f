#include <atomic>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "board/board_process.h"
#include "board/board_store.h"
#include "support/scratch_folder.h"
#include "support/scratch_postgres.h"

namespace
{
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
} // namespace
