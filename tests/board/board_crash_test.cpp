/*
 * Kills a board with SIGKILL while four client threads sign up players and send races, then starts
 * a second board on the same folder and compares. Each thread notes a name only after the board
 * has answered that it was kept, so these notes are the promise the second board is held to. The
 * threads have to be joined before the notes are read.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "board/board_process.h"
#include "support/scratch_folder.h"

namespace
{
// What the board answered as kept is on the disk when the board is killed at any moment: the
// players it signed up and the races it ranked, under a stream of both from several clients.
TEST(BoardCrash, LosesNothingItAnsweredAsKeptWhenKilled)
{
    ScratchFolder folder("board_crash");
    const TestCircuit circuit = ShippedCircuit("map1.tmx");
    ASSERT_FALSE(circuit.id.empty());
    const std::string ghost = RaceOf(circuit);
    // One inner list per thread. The outer vectors are not resized and each thread appends only to
    // its own list, so no lock is needed.
    std::vector<std::vector<std::string>> signedUp(4);
    std::vector<std::vector<std::string>> ranked(4);
    {
        // Limits high enough that they do not cut the stream short. The enclosing block ends this
        // board before the second one opens the folder.
        BoardProcess board(folder.path, {"--requests-per-minute", "1000000", "--races-per-player", "1000"});
        ASSERT_TRUE(board.Listening()) << board.Log();
        ASSERT_EQ(
            board.Client()->Put("/api/circuits/" + circuit.id, circuit.layoutText, "text/plain")->status,
            200);
        std::atomic<bool> killed = false;
        std::vector<std::thread> clients;
        for (size_t c = 0; c < signedUp.size(); c++)
        {
            clients.emplace_back(
                [&, c]
                {
                    auto client = board.Client();
                    for (int i = 0; !killed && i < 9999; i++)
                    {
                        const std::string name = "P" + std::to_string(c) + "N" + std::to_string(i);
                        const std::string token = SignUp(*client, name);
                        // No token means no promise, so the name is not noted. After the kill this
                        // repeats until the flag is seen.
                        if (token.empty())
                        {
                            continue;
                        }
                        signedUp[c].push_back(name);
                        // Every few players, one sends the race: the first that does takes the
                        // board, the others' copies are refused, and both answers are final.
                        if (i % 8 == 0)
                        {
                            const httplib::Result race =
                                client->Post("/api/circuits/" + circuit.id + "/races",
                                             {{"Authorization", "Bearer " + token}}, ghost, "text/plain");
                            if (race && race->status == 200)
                            {
                                ranked[c].push_back(name);
                            }
                        }
                    }
                });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // Expects the end to be by signal and not an exit of the board's own. The flag is set only
        // afterwards, so that clients are still sending when the kill strikes.
        EXPECT_EQ(board.Kill(), 1000 + SIGKILL);
        killed = true;
        for (std::thread &client : clients)
        {
            client.join();
        }
    }
    size_t total = 0;
    for (const auto &names : signedUp)
    {
        total += names.size();
    }
    ASSERT_GT(total, 10u) << "the stream was too short to show anything";
    std::cerr << total << " players signed up before the kill\n";
    BoardProcess again(folder.path, {"--requests-per-minute", "1000000"});
    ASSERT_TRUE(again.Listening()) << again.Log();
    auto client = again.Client();
    for (const auto &names : signedUp)
    {
        ExpectSignedUp(*client, names);
    }
    const std::vector<std::string> onBoard = BoardNames(*client, circuit.id);
    std::vector<std::string> answered;
    for (const auto &names : ranked)
    {
        answered.insert(answered.end(), names.begin(), names.end());
    }
    // Compared both ways: a race answered with 200 must be there, and no name that was not
    // answered so.
    EXPECT_EQ(onBoard, answered);
}
} // namespace
