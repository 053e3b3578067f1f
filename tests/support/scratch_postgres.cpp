#include "support/scratch_postgres.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <libpq-fe.h>
#include <pwd.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "support/child_process.h"
#include "support/poll.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// Debian installs each major version's server programs in a folder of its own; the newest one
// installed is used.
fs::path ServerPrograms()
{
    fs::path newest;
    int newestVersion = 0;
    std::error_code none;
    for (const fs::directory_entry &entry : fs::directory_iterator("/usr/lib/postgresql", none))
    {
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > newestVersion && fs::exists(entry.path() / "bin" / "postgres", none))
        {
            newestVersion = version;
            newest = entry.path() / "bin";
        }
    }
    return newest;
}

// When the test ends without the object's destructor, even by SIGKILL, the watchdog stops the
// server by the pid in its lock file, then any process of it still working in the folder, and
// removes the folder. It lives in a session of its own, so it outlives the test's process group.
// tail waits for the test in-process instead of a loop of sleeps.
constexpr const char *watchdogScript = R"script(
folder=$2
case "$folder" in /?*/zorvants-postgres-?*) ;; *) exit 1 ;; esac
tail --pid="$1" -s 0.5 -f /dev/null
[ -d "$folder" ] || exit 0
main=$(head -n 1 "$folder/data/postmaster.pid" 2>/dev/null || true)
if [ -n "$main" ]; then
    kill -QUIT "$main" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$main" 2>/dev/null || break; sleep 0.1; done
fi
for link in /proc/[0-9]*/cwd; do
    case "$(readlink "$link" 2>/dev/null)" in
    "$folder/data" | "$folder/data/"* | "$folder/data (deleted)")
        pid=${link#/proc/}
        kill -KILL "${pid%/cwd}" 2>/dev/null || true
        ;;
    esac
done
rm -rf "$folder"
)script";

std::string ConnectionUri(const fs::path &socketFolder, const std::string &database)
{
    return "postgresql:///" + database + "?host=" + socketFolder.string() + "&user=postgres";
}

// Runs one SQL command on the server; empty when it went through, else libpq's message.
std::string RunSql(const std::string &uri, const std::string &sql)
{
    PGconn *connection = PQconnectdb(uri.c_str());
    std::string failure;
    if (PQstatus(connection) != CONNECTION_OK)
    {
        failure = PQerrorMessage(connection);
    }
    else
    {
        PGresult *result = PQexec(connection, sql.c_str());
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
        {
            failure = PQresultErrorMessage(result);
        }
        PQclear(result);
    }
    PQfinish(connection);
    return failure;
}
} // namespace

ScratchPostgres::ScratchPostgres(std::string databaseName) : database(std::move(databaseName))
{
    if (scratch.path.empty())
    {
        error = "no scratch folder";
        return;
    }
    const fs::path programs = ServerPrograms();
    if (programs.empty())
    {
        error = "no PostgreSQL server installed (Debian's postgresql package)";
        return;
    }
    // The server user works in the folder; the test, whoever it is, and the programs it starts
    // reach the socket.
    asRoot = geteuid() == 0;
    if (asRoot)
    {
        const passwd *user = getpwnam("postgres");
        if (user == nullptr)
        {
            error = "no postgres user (Debian's postgresql package makes it)";
            return;
        }
        serverUser = user->pw_uid;
        serverGroup = user->pw_gid;
        if (chown(scratch.path.c_str(), serverUser, serverGroup) != 0)
        {
            error = "cannot give the scratch folder to the postgres user";
            return;
        }
    }
    fs::permissions(scratch.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);

    ProgramStart guard;
    guard.command = {"setsid",
                     "bash",
                     "-c",
                     watchdogScript,
                     "scratch-postgres-watchdog",
                     std::to_string(getpid()),
                     scratch.path.string()};
    guard.signalOnTestEnd = 0;
    watchdog = StartProgram(guard);

    // Made by the server user, so that it owns the socket's folder.
    const ProgramRun socket = RunProgram(AsServerUser({"mkdir", "-m", "755", SocketFolder().string()}));
    if (socket.status != 0)
    {
        error = "cannot make the socket folder: " + socket.errors;
        return;
    }
    ProgramStart initdb;
    initdb.command = AsServerUser({(programs / "initdb").string(), "--pgdata", DataFolder().string(),
                                   "--no-sync", "--auth", "trust", "--username", "postgres", "--encoding",
                                   "UTF8", "--locale", "C", "--no-instructions"});
    initdb.folder = scratch.path.string();
    const ProgramRun made = RunProgram(initdb, 120s);
    if (made.status != 0)
    {
        error = "initdb ended with status " + std::to_string(made.status) + ": " + made.errors;
        return;
    }
    this->made = true;
}

ScratchPostgres::~ScratchPostgres()
{
    Stop();
    // Whatever of the server outlived it; then the watchdog, with its tail, by its group.
    for (const pid_t left : ServerProcesses())
    {
        kill(left, SIGKILL);
    }
    PollUntil(
        5s, [&] { return ServerProcesses().empty(); }, 20ms);
    if (watchdog > 0)
    {
        kill(-watchdog, SIGKILL);
        kill(watchdog, SIGKILL);
        WaitForProgram(watchdog, 5s);
    }
}

std::vector<std::string> ScratchPostgres::AsServerUser(std::vector<std::string> command) const
{
    if (!asRoot)
    {
        return command;
    }
    // setpriv becomes the program, so its pid is the server's.
    std::vector<std::string> dropped = {"setpriv", "--reuid=" + std::to_string(serverUser),
                                        "--regid=" + std::to_string(serverGroup), "--init-groups", "--"};
    dropped.insert(dropped.end(), command.begin(), command.end());
    return dropped;
}

bool ScratchPostgres::Start()
{
    if (!made)
    {
        if (error.empty())
        {
            error = "the server's data were not made";
        }
        return false;
    }
    if (Running())
    {
        return true;
    }
    error.clear();
    ProgramStart server;
    // Only the socket: no TCP port is opened, so servers of tests side by side never meet. A
    // small shared buffer starts faster and is plenty for a test's tables.
    server.command = AsServerUser({(ServerPrograms() / "postgres").string(), "-D", DataFolder().string(),
                                   "-k", SocketFolder().string(), "-c", "listen_addresses=", "-c",
                                   "fsync=off", "-c", "synchronous_commit=off", "-c", "full_page_writes=off",
                                   "-c", "shared_buffers=16MB", "-c", "max_connections=200"});
    server.folder = scratch.path.string();
    // The log is opened by the test, so it is the test's file and survives the server's restarts.
    const fs::path log = scratch.path / "server.log";
    std::ofstream(log, std::ios::app).flush();
    const int logFd = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    server.outputFd = logFd;
    server.errorFd = logFd;
    // Not tied to the thread that starts it, which may end before the test does; the watchdog
    // stops it when the test ends.
    server.signalOnTestEnd = 0;
    pid = StartProgram(server);
    close(logFd);
    if (pid < 0)
    {
        error = "the server could not be started";
        return false;
    }
    const std::string ping = "host=" + SocketFolder().string() + " dbname=postgres user=postgres";
    const bool ready = PollUntil(
        120s, [&] { return !Running() || PQping(ping.c_str()) == PQPING_OK; }, 20ms);
    if (!ready || !Running())
    {
        error = std::string(ready ? "the server ended" : "the server did not take connections in time") +
                ": " + LogTail();
        Stop();
        return false;
    }
    if (!databaseMade)
    {
        const std::string failure = RunSql(UriOf("postgres"), "CREATE DATABASE \"" + database + "\"");
        if (!failure.empty())
        {
            error = "CREATE DATABASE failed: " + failure;
            return false;
        }
        databaseMade = true;
    }
    return true;
}

bool ScratchPostgres::Stop()
{
    if (pid <= 0)
    {
        return true;
    }
    // SIGINT is the fast shutdown: connections are ended, not waited for.
    kill(pid, SIGINT);
    int status = WaitForProgram(pid, 60s);
    const bool clean = status == 0;
    if (status == -1)
    {
        status = StopProgram(pid, SIGKILL, 5s);
        error = "the server did not stop within a minute and was killed: " + LogTail();
    }
    else if (!clean)
    {
        error = "the server ended with status " + std::to_string(status) + ": " + LogTail();
    }
    pid = -1;
    return clean;
}

bool ScratchPostgres::Running() const
{
    if (pid <= 0)
    {
        return false;
    }
    siginfo_t info = {};
    return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

std::string ScratchPostgres::Uri() const
{
    return UriOf(database);
}

std::string ScratchPostgres::UriOf(const std::string &name) const
{
    return ConnectionUri(SocketFolder(), name);
}

fs::path ScratchPostgres::SocketFolder() const
{
    return scratch.path / "socket";
}

fs::path ScratchPostgres::DataFolder() const
{
    return scratch.path / "data";
}

std::vector<pid_t> ScratchPostgres::ServerProcesses() const
{
    std::vector<pid_t> found;
    if (scratch.path.empty())
    {
        return found;
    }
    const std::string data = DataFolder().string();
    std::error_code none;
    for (const fs::directory_entry &entry : fs::directory_iterator("/proc", none))
    {
        const std::string name = entry.path().filename().string();
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        {
            continue;
        }
        std::error_code gone;
        const std::string folder = fs::read_symlink(entry.path() / "cwd", gone).string();
        // A folder removed under a process reads with " (deleted)" after its path.
        if (!gone && (folder == data || folder.rfind(data + "/", 0) == 0 || folder.rfind(data + " ", 0) == 0))
        {
            found.push_back(std::stoi(name));
        }
    }
    return found;
}

std::string ScratchPostgres::LogTail() const
{
    std::ifstream log(scratch.path / "server.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
    {
        lines.push_back(line);
    }
    std::string tail;
    for (size_t i = lines.size() > 10 ? lines.size() - 10 : 0; i < lines.size(); i++)
    {
        tail += lines[i] + "\n";
    }
    return tail;
}
