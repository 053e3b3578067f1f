#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sqlite3.h>
#include <sstream>
#include <thread>

#include "board/board_process.h"
#include "support/scratch_folder.h"
#include "support/text_file.h"

namespace
{
namespace fs = std::filesystem;

// A machine losing its power keeps of the board's folder only what the board synced, which a kill
// cannot show: the page cache outlives a killed process. The board runs with a record of its syncs
// preloaded; at the cut it is killed and its folder replaced by the disk as the syncs left it.
struct Round
{
    fs::path data;
    fs::path shadow;
};

std::vector<Variable> SyncRecord(const Round &round, const std::string &loses)
{
    return {{"LD_PRELOAD", ZORVANTS_POWER_CUT},
            {"ZORVANTS_POWER_CUT_FOLDER", round.data.string()},
            {"ZORVANTS_POWER_CUT_SHADOW", round.shadow.string()},
            {"ZORVANTS_POWER_CUT_LOSES", loses}};
}

// The names the folder's last sync kept, each with its content as of its own last sync (empty when
// it never was); the shared memory of SQLite's log index is no file's content and goes.
void PutBackSyncedDisk(const Round &round)
{
    fs::remove_all(round.data);
    fs::create_directory(round.data);
    std::istringstream names(ReadWholeFile(round.shadow / "names"));
    for (std::string name; std::getline(names, name);)
    {
        if (name.empty() || name.ends_with("-shm"))
        {
            continue;
        }
        WriteWholeFile(round.data / name, ReadWholeFile(round.shadow / "files" / name));
    }
}

std::string IntegrityOf(const fs::path &database)
{
    sqlite3 *connection = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(connection, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
        {
            result = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        }
        else
        {
            result = sqlite3_errmsg(connection);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(connection);
    return result;
}

// What the board answered as kept before the cut.
struct Answered
{
    std::vector<std::vector<std::string>> players = std::vector<std::vector<std::string>>(4);
    std::vector<std::string> racers; // for each circuit, the player whose race was ranked, if any
};

size_t PlayersOf(const Answered &answered)
{
    size_t players = 0;
    for (const auto &names : answered.players)
    {
        players += names.size();
    }
    return players;
}

class BoardPowerCut : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (const char *map : {"map1.tmx", "circuits/figure8.tmx", "kit/circuit-template.tmx"})
        {
            circuits.push_back(ShippedCircuit(map));
            races.push_back(RaceOf(circuits.back()));
        }
    }

    // Several clients sign players up; the first three each send one circuit's race as one of
    // their first players, so that the cut may fall near a race too. The power goes at a random
    // moment of the stream.
    Answered StreamAndCut(const Round &round, const std::string &loses, std::mt19937 &random, int number)
    {
        Answered answered;
        answered.racers.resize(circuits.size());
        BoardProcess board(round.data.parent_path(),
                           {"--database", (round.data / "board.sqlite").string(), "--requests-per-minute",
                            "1000000", "--races-per-player", "1000"},
                           SyncRecord(round, loses));
        EXPECT_TRUE(board.Listening()) << board.Log();
        if (!board.Listening())
        {
            return answered;
        }
        for (const TestCircuit &circuit : circuits)
        {
            EXPECT_EQ(
                board.Client()->Put("/api/circuits/" + circuit.id, circuit.layoutText, "text/plain")->status,
                200);
        }
        std::vector<int> raceAfter;
        for (size_t c = 0; c < circuits.size(); c++)
        {
            raceAfter.push_back(std::uniform_int_distribution<int>(0, 40)(random));
        }
        const auto cutAfter =
            std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 1200)(random));
        std::atomic<bool> cut = false;
        std::vector<std::thread> clients;
        for (size_t c = 0; c < answered.players.size(); c++)
        {
            clients.emplace_back(
                [&, c]
                {
                    auto client = board.Client();
                    for (int i = 0; !cut && i < 9999; i++)
                    {
                        const std::string name =
                            "R" + std::to_string(number) + "C" + std::to_string(c) + "N" + std::to_string(i);
                        const std::string token = SignUp(*client, name);
                        if (token.empty())
                        {
                            continue;
                        }
                        answered.players[c].push_back(name);
                        if (c < circuits.size() && i == raceAfter[c])
                        {
                            const httplib::Result race =
                                client->Post("/api/circuits/" + circuits[c].id + "/races",
                                             {{"Authorization", "Bearer " + token}}, races[c], "text/plain");
                            if (race && race->status == 200)
                            {
                                answered.racers[c] = name;
                            }
                        }
                    }
                });
        }
        std::this_thread::sleep_for(cutAfter);
        EXPECT_EQ(board.Kill(), 1000 + SIGKILL);
        cut = true;
        for (std::thread &client : clients)
        {
            client.join();
        }
        PutBackSyncedDisk(round);
        return answered;
    }

    // Whether the disk the cut left opens, whole, on a board that has every answered player and
    // race; the failures say what was lost.
    void ExpectKept(const Round &round, const Answered &answered)
    {
        {
            BoardProcess again(
                round.data.parent_path(),
                {"--database", (round.data / "board.sqlite").string(), "--requests-per-minute", "1000000"});
            ASSERT_TRUE(again.Listening()) << again.Log();
            auto client = again.Client();
            for (const auto &names : answered.players)
            {
                ExpectSignedUp(*client, names);
            }
            for (size_t c = 0; c < circuits.size(); c++)
            {
                const httplib::Result circuit = client->Get("/api/circuits/" + circuits[c].id + "/board");
                ASSERT_TRUE(circuit);
                EXPECT_EQ(circuit->status, 200) << "circuit " << c << " was put on the board, and is lost";
                if (!answered.racers[c].empty())
                {
                    EXPECT_EQ(BoardNames(*client, circuits[c].id),
                              std::vector<std::string>{answered.racers[c]})
                        << "the race of " << answered.racers[c] << " was ranked, and is lost";
                }
            }
            EXPECT_EQ(again.Stop(), 0) << again.Log();
        }
        EXPECT_EQ(IntegrityOf(round.data / "board.sqlite"), "ok");
    }

    static std::vector<TestCircuit> circuits;
    static std::vector<std::string> races;
};

std::vector<TestCircuit> BoardPowerCut::circuits;
std::vector<std::string> BoardPowerCut::races;

TEST_F(BoardPowerCut, KeepsEveryAnsweredPlayerAndRaceThroughCutsAtRandomMoments)
{
    for (size_t c = 0; c < circuits.size(); c++)
    {
        ASSERT_FALSE(circuits[c].id.empty());
        ASSERT_FALSE(races[c].empty()) << "no race driven on circuit " << c;
    }
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int number = 0; number < 4; number++)
    {
        ScratchFolder folder("board_power_cut");
        const Round round{folder.path / "data", folder.path / "shadow"};
        fs::create_directories(round.data);
        fs::create_directories(round.shadow);
        const Answered answered = StreamAndCut(round, "", random, number);
        const size_t players = PlayersOf(answered);
        ASSERT_GT(players, 10u) << "the stream was too short to show anything";
        std::cerr << "cut " << number << ": " << players << " players signed up, "
                  << std::count_if(answered.racers.begin(), answered.racers.end(),
                                   [](const std::string &name) { return !name.empty(); })
                  << " races ranked\n";
        ExpectKept(round, answered);
    }
}

// The record tells a lost sync: on a disk that drops the syncs of SQLite's log, as a drive that
// lies about its cache would, the answers since the last copy into the database are gone. A cut
// that falls just after SQLite copied its log into the database loses nothing, so a few cuts are
// made, and one of them must show the loss.
TEST_F(BoardPowerCut, FindsTheLossWhenTheDiskDropsTheLogsSyncs)
{
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    bool lost = false;
    for (int number = 0; number < 3 && !lost; number++)
    {
        ScratchFolder folder("board_power_cut");
        const Round round{folder.path / "data", folder.path / "shadow"};
        fs::create_directories(round.data);
        fs::create_directories(round.shadow);
        const Answered answered = StreamAndCut(round, "-wal", random, number);
        ASSERT_GT(PlayersOf(answered), 10u) << "the stream was too short to show anything";
        BoardProcess again(folder.path, {"--database", (round.data / "board.sqlite").string(),
                                         "--requests-per-minute", "1000000"});
        ASSERT_TRUE(again.Listening()) << again.Log();
        auto client = again.Client();
        for (const auto &names : answered.players)
        {
            for (size_t i = 0; i < names.size() && !lost; i++)
            {
                const httplib::Result answer = client->Post(
                    "/api/players", nlohmann::json({{"name", names[i]}}).dump(), "application/json");
                ASSERT_TRUE(answer);
                lost = lost || answer->status != 409;
            }
        }
    }
    EXPECT_TRUE(lost)
        << "every answered player survived three cuts of a disk that kept none of the log's syncs";
}
} // namespace
