#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/child_process.h"
#include "support/poll.h"
#include "support/scratch_postgres.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// Every process whose working folder is the folder or inside it, read from /proc as the server
// itself is not asked: the server's processes all work in its data folder.
std::vector<pid_t> ProcessesWorkingIn(const fs::path &folder)
{
    std::vector<pid_t> found;
    std::error_code none;
    for (const fs::directory_entry &entry : fs::directory_iterator("/proc", none))
    {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
        {
            continue;
        }
        std::error_code gone;
        const std::string cwd = fs::read_symlink(entry.path() / "cwd", gone).string();
        if (!gone && cwd.rfind(folder.string(), 0) == 0)
        {
            found.push_back(std::stoi(name));
        }
    }
    return found;
}

struct Connection
{
    PGconn *connection;
    explicit Connection(const std::string &uri) : connection(PQconnectdb(uri.c_str()))
    {
    }
    ~Connection()
    {
        PQfinish(connection);
    }
    // The first field of the first row of a query, or "ERROR: " and libpq's message.
    std::string Value(const std::string &sql) const
    {
        PGresult *result = PQexec(connection, sql.c_str());
        std::string value;
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0)
        {
            value = PQgetvalue(result, 0, 0);
        }
        else if (PQresultStatus(result) != PGRES_COMMAND_OK)
        {
            value = std::string("ERROR: ") + PQerrorMessage(connection);
        }
        PQclear(result);
        return value;
    }
};
} // namespace

// The server the board's tests run on PostgreSQL: the test's database on its socket only, data
// kept across a stop and a start, a connection that outlives the restart sees it go and comes
// back with a reset, and nothing of it is left once it goes.
TEST(ScratchPostgres, RunsSqlAcrossARestartAndLeavesNothingBehind)
{
    fs::path folder;
    std::vector<pid_t> processes;
    {
        ScratchPostgres server("board_test");
        ASSERT_TRUE(server.Start()) << server.error;
        folder = server.scratch.path;
        const std::string uri = server.Uri();
        EXPECT_EQ(uri, "postgresql:///board_test?host=" + server.SocketFolder().string() + "&user=postgres");

        Connection client(uri);
        ASSERT_EQ(PQstatus(client.connection), CONNECTION_OK) << PQerrorMessage(client.connection);
        EXPECT_EQ(client.Value("SELECT current_database()"), "board_test");
        // No TCP port: servers of tests side by side never meet.
        EXPECT_EQ(client.Value("SHOW listen_addresses"), "");
        EXPECT_EQ(client.Value("CREATE TABLE laps (player text, hundredths integer)"), "");
        EXPECT_EQ(client.Value("INSERT INTO laps VALUES ('ada', 4321)"), "");

        processes = server.ServerProcesses();
        EXPECT_NE(std::find(processes.begin(), processes.end(), server.pid), processes.end())
            << "the server's main process does not work in its data folder";
        EXPECT_GT(processes.size(), 1u) << "the server started none of its helper processes";

        ASSERT_TRUE(server.Stop()) << server.error;
        EXPECT_FALSE(server.Running());
        EXPECT_TRUE(server.ServerProcesses().empty());
        EXPECT_EQ(client.Value("SELECT count(*) FROM laps").rfind("ERROR: ", 0), 0u)
            << "a query went through while the server was stopped";

        ASSERT_TRUE(server.Start()) << server.error;
        EXPECT_EQ(server.Uri(), uri);
        PQreset(client.connection);
        ASSERT_EQ(PQstatus(client.connection), CONNECTION_OK) << PQerrorMessage(client.connection);
        EXPECT_EQ(client.Value("SELECT player || ' ' || hundredths FROM laps"), "ada 4321");
        processes = server.ServerProcesses();
        ASSERT_FALSE(processes.empty());
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(ProcessesWorkingIn(folder).empty());
    for (const pid_t pid : processes)
    {
        EXPECT_NE(kill(pid, 0), 0) << "process " << pid << " of the server still runs";
    }
}

// A test killed with SIGKILL runs no destructor: its watchdog stops the server and removes the
// folder all the same.
TEST(ScratchPostgres, AKilledTestLeavesNoServerBehind)
{
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t test = StartChild(
        [&]
        {
            close(report[0]);
            ScratchPostgres server;
            if (!server.Start())
            {
                return 1;
            }
            const std::string folder = server.scratch.path.string() + "\n";
            if (write(report[1], folder.data(), folder.size()) != static_cast<ssize_t>(folder.size()))
            {
                return 1;
            }
            close(report[1]);
            pause();
            return 0;
        });
    close(report[1]);
    ASSERT_GT(test, 0);
    std::string folder;
    char c = 0;
    while (read(report[0], &c, 1) == 1 && c != '\n')
    {
        folder += c;
    }
    close(report[0]);
    ASSERT_FALSE(folder.empty()) << "the killed test's server did not start";
    ASSERT_FALSE(ProcessesWorkingIn(folder).empty()) << "no server runs in " << folder;

    kill(test, SIGKILL);
    EXPECT_EQ(WaitForProgram(test, 10s), 1000 + SIGKILL);
    EXPECT_TRUE(PollUntil(30s, [&] { return !fs::exists(folder) && ProcessesWorkingIn(folder).empty(); }))
        << "left behind: the folder " << (fs::exists(folder) ? "exists" : "is gone") << ", "
        << ProcessesWorkingIn(folder).size() << " processes work in it";
}

// A failure to start says why, and leaves nothing running either.
TEST(ScratchPostgres, ADatabaseItCannotMakeIsAFailureWithItsReason)
{
    fs::path folder;
    {
        ScratchPostgres server("no\"quote");
        EXPECT_FALSE(server.Start());
        EXPECT_NE(server.error.find("CREATE DATABASE"), std::string::npos) << server.error;
        folder = server.scratch.path;
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(ProcessesWorkingIn(folder).empty());
}
