#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <mutex>
#include <optional>
#include <regex>
#include <sched.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "bench_run.h"
#include "median.h"
#include "support/poll.h"

#include "race/circuit_layout.h"
#include "race/race_redrive.h"
#include "support/driven_race.h"
#include "support/scratch_postgres.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// wrk's load: two threads keeping 64 connections busy for a few seconds.
constexpr int loadThreads = 2;
constexpr int loadConnections = 64;
constexpr int loadSeconds = 5;
// The goals: the board's reads at least half the floor's, the slowest hundredth under 20 ms.
constexpr double readsGoal = 0.5;
constexpr double latencyGoalMs = 20.0;
// Players registered on the seeded board; each sends one race when races can be made.
constexpr int seededPlayers = 50;
// Runs of wrk on each server.
constexpr int rounds = 3;
// The races a second goal: distinct races of about 90 s, sent by several players over a few
// connections to the board on one core; eight of them at once keep its core busy while some
// wait on the database.
constexpr double racesGoal = 1000.0;
constexpr int racePlayers = 20;
constexpr int raceClients = 8;
constexpr size_t racesSent = 2000;

struct Load
{
    double readsPerSecond = std::nan("");
    double p99Ms = std::nan("");
    long failed = 0; // answers other than 2xx and 3xx, and socket errors
    std::string output;
};

// The medians of the runs' figures, and every failed answer of them.
Load Middle(const std::vector<Load> &loads)
{
    std::vector<double> reads;
    std::vector<double> p99s;
    Load middle;
    for (const Load &load : loads)
    {
        reads.push_back(load.readsPerSecond);
        p99s.push_back(load.p99Ms);
        middle.failed += load.failed;
    }
    middle.readsPerSecond = Median(reads);
    middle.p99Ms = Median(p99s);
    return middle;
}

// A server of the benchmark, started by its pid in the scratch folder, listening on a port of
// its choice that it names on standard error.
struct Served
{
    pid_t pid = -1;
    int port = 0;
    fs::path errors;

    ~Served()
    {
        if (pid > 0)
        {
            StopProgram(pid, SIGTERM, 10s);
        }
    }
};

bool StartServed(Served &served, const BenchRun &run, const std::vector<std::string> &command,
                 const std::string &name)
{
    served.errors = run.work / (name + ".errors");
    ProgramStart start;
    start.command = command;
    start.folder = run.work.string();
    start.outputFile = (run.work / (name + ".output")).string();
    start.errorFile = served.errors.string();
    served.pid = StartProgram(start);
    const std::regex listening(": listening on [^ ]*:([0-9]+)");
    PollUntil(
        20s,
        [&]
        {
            std::ifstream file(served.errors);
            std::stringstream text;
            text << file.rdbuf();
            const std::string lines = text.str();
            std::smatch match;
            if (std::regex_search(lines, match, listening))
            {
                served.port = std::stoi(match[1]);
                return true;
            }
            return WaitForProgram(served.pid, 0ms) != -1;
        },
        20ms);
    if (served.port <= 0)
    {
        std::ifstream file(served.errors);
        std::stringstream text;
        text << file.rdbuf();
        std::fprintf(stderr, "bench: %s did not start listening: %s\n", name.c_str(), text.str().c_str());
        return false;
    }
    return true;
}

// wrk's figure with its unit (us, ms, s) in milliseconds.
double Milliseconds(double value, const std::string &unit)
{
    if (unit == "us")
    {
        return value / 1e3;
    }
    if (unit == "s")
    {
        return value * 1e3;
    }
    if (unit == "m")
    {
        return value * 6e4;
    }
    return value;
}

Load RunWrk(int port, const std::string &path)
{
    Load load;
    // wrk takes a whole address, its scheme included; the board listens on plain HTTP.
    const std::string scheme = "http";
    const std::string url = scheme + "://127.0.0.1:" + std::to_string(port) + path;
    const ProgramRun ran =
        RunProgram({"wrk", "-t" + std::to_string(loadThreads), "-c" + std::to_string(loadConnections),
                    "-d" + std::to_string(loadSeconds) + "s", "--latency", url},
                   {}, std::chrono::seconds(loadSeconds + 60));
    load.output = ran.output;
    if (ran.status != 0)
    {
        std::fprintf(stderr, "bench: wrk ended with status %d: %s\n", ran.status, ran.errors.c_str());
        return load;
    }
    std::smatch match;
    if (std::regex_search(ran.output, match, std::regex("Requests/sec:\\s+([0-9.]+)")))
    {
        load.readsPerSecond = std::stod(match[1]);
    }
    if (std::regex_search(ran.output, match, std::regex("\\n\\s+99%\\s+([0-9.]+)(us|ms|s|m)")))
    {
        load.p99Ms = Milliseconds(std::stod(match[1]), match[2]);
    }
    if (std::regex_search(ran.output, match, std::regex("Non-2xx or 3xx responses:\\s+([0-9]+)")))
    {
        load.failed += std::stol(match[1]);
    }
    if (std::regex_search(
            ran.output, match,
            std::regex("Socket errors: connect ([0-9]+), read ([0-9]+), write ([0-9]+), timeout ([0-9]+)")))
    {
        for (int i = 1; i <= 4; i++)
        {
            load.failed += std::stol(match[i]);
        }
    }
    return load;
}

// Registers LONG HAUL and the players, and a race of each; the circuit's id, empty when the
// board took no circuit. What it seeded is said on standard output.
std::string SeedBoard(const BenchRun &run, int port)
{
    // LONG HAUL's layout as the map check gives it, on which the tests' autopilot finishes.
    const ProgramRun layoutRun = RunProgram({(run.build / "zorvants-mapcheck").string(), "--layout",
                                             (run.work / "assets" / "map1.tmx").string()});
    CircuitLayout layout;
    std::string reason;
    if (layoutRun.status != 0 || !ReadCircuitLayout(layoutRun.output, layout, reason))
    {
        std::fprintf(stderr, "bench: the map check gave no layout of the shipped circuit: %s%s\n",
                     layoutRun.errors.c_str(), reason.c_str());
        return "";
    }
    const std::string id = CircuitLayoutId(layout);
    httplib::Client client("127.0.0.1", port);
    const auto circuit =
        client.Put(("/api/circuits/" + id + "?name=LONG%20HAUL").c_str(), layoutRun.output, "text/plain");
    if (!circuit || circuit->status != 200)
    {
        std::fprintf(stderr, "bench: the board refused the seed circuit: %s\n",
                     circuit ? circuit->body.c_str() : "no answer");
        return "";
    }
    const std::string ghost = DrivenRaceGhost(layout);
    int players = 0;
    int races = 0;
    std::string refusal;
    for (int player = 0; player < seededPlayers; player++)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "{\"name\": \"BENCH%02d\"}", player);
        const auto added = client.Post("/api/players", name, "application/json");
        if (!added || added->status != 201)
        {
            continue;
        }
        players++;
        std::smatch match;
        if (ghost.empty() || !std::regex_search(added->body, match, std::regex("\"token\":\\s*\"([^\"]+)\"")))
        {
            continue;
        }
        const httplib::Headers bearer = {{"Authorization", "Bearer " + match[1].str()}};
        const auto sent =
            client.Post(("/api/circuits/" + id + "/races").c_str(), bearer, ghost, "text/plain");
        if (sent && sent->status == 200)
        {
            races++;
        }
        else if (refusal.empty())
        {
            refusal = sent ? std::to_string(sent->status) + " " + sent->body : "no answer";
        }
    }
    if (ghost.empty())
    {
        std::printf("board: the autopilot's race did not finish, so the board has no races\n");
    }
    else if (!refusal.empty())
    {
        std::printf("board: a race was refused: %s\n", refusal.c_str());
    }
    std::printf("board: seeded LONG HAUL (%s) with %d players and %d races (the one race the autopilot "
                "drives, which only its first sender ranks)\n",
                id.c_str(), players, races);
    return id;
}

// LONG HAUL's layout as the map check gives it; false, said on standard error, without one.
bool LongHaulLayout(const BenchRun &run, CircuitLayout &layout)
{
    const ProgramRun layoutRun = RunProgram({(run.build / "zorvants-mapcheck").string(), "--layout",
                                             (run.work / "assets" / "map1.tmx").string()});
    std::string reason;
    if (layoutRun.status != 0 || !ReadCircuitLayout(layoutRun.output, layout, reason))
    {
        std::fprintf(stderr, "bench: the map check gave no layout of the shipped circuit: %s%s\n",
                     layoutRun.errors.c_str(), reason.c_str());
        return false;
    }
    return true;
}

// Keeps the calling thread off the core the board is pinned to, so the senders do not take it.
void AwayFromTheBoardsCore()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    for (long core = 1; core < count && core < CPU_SETSIZE; core++)
    {
        CPU_SET(static_cast<int>(core), &cores);
    }
    if (count > 1)
    {
        sched_setaffinity(0, sizeof(cores), &cores);
    }
}

// The CPU time a process has used, user and system, in seconds; NaN when it cannot be read.
double CpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream text;
    text << file.rdbuf();
    const std::string stat = text.str();
    // The fields after the command's name, which is in parentheses and may hold spaces.
    const size_t end = stat.rfind(')');
    if (end == std::string::npos)
    {
        return std::nan("");
    }
    std::istringstream fields(stat.substr(end + 1));
    std::string field;
    double ticks = 0.0;
    for (int i = 3; i <= 15 && fields >> field; i++)
    {
        ticks += i == 14 || i == 15 ? std::stod(field) : 0.0;
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct RaceLoad
{
    double racesPerSecond = std::nan("");
    double boardCpuMs = std::nan(""); // the board's CPU time a race ranked
    size_t ranked = 0;
    size_t failed = 0;
    std::string firstFailure;
};

// Signs up the players on the board, then sends every race once, from the client threads at
// once, each thread its players' races in turn; the races ranked a second from the first race
// sent to the last answer.
RaceLoad SendRaces(int port, const std::string &circuit, const std::vector<std::string> &races)
{
    RaceLoad load;
    std::vector<std::string> tokens;
    httplib::Client client("127.0.0.1", port);
    for (int player = 0; player < racePlayers; player++)
    {
        char name[48];
        std::snprintf(name, sizeof(name), "{\"name\": \"RACER%02d\"}", player);
        const auto added = client.Post("/api/players", name, "application/json");
        std::smatch match;
        if (!added || added->status != 201 ||
            !std::regex_search(added->body, match, std::regex("\"token\":\\s*\"([^\"]+)\"")))
        {
            load.firstFailure = "a sign-up: " + (added ? added->body : std::string("no answer"));
            load.failed++;
            return load;
        }
        tokens.push_back(match[1].str());
    }
    std::atomic<size_t> ranked = 0;
    std::atomic<size_t> failed = 0;
    std::mutex failureMutex;
    std::vector<std::thread> threads;
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < raceClients; t++)
    {
        threads.emplace_back(
            [&, t]
            {
                AwayFromTheBoardsCore();
                httplib::Client sender("127.0.0.1", port);
                sender.set_keep_alive(true);
                // A race is a header and a body, two writes: without TCP_NODELAY the body waits
                // for the board's delayed acknowledgement of the header, 40 ms a race.
                sender.set_tcp_nodelay(true);
                sender.set_read_timeout(60);
                const std::string path = "/api/circuits/" + circuit + "/races";
                for (size_t i = static_cast<size_t>(t); i < races.size(); i += raceClients)
                {
                    const std::string &token = tokens[i % tokens.size()];
                    const auto sent = sender.Post(path.c_str(), {{"Authorization", "Bearer " + token}},
                                                  races[i], "text/plain");
                    if (sent && sent->status == 200)
                    {
                        ranked++;
                        continue;
                    }
                    failed++;
                    const std::lock_guard<std::mutex> lock(failureMutex);
                    if (load.firstFailure.empty())
                    {
                        load.firstFailure =
                            sent ? std::to_string(sent->status) + " " + sent->body : "no answer";
                    }
                }
            });
    }
    for (std::thread &thread : threads)
    {
        thread.join();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    load.ranked = ranked;
    load.failed = failed;
    load.racesPerSecond = static_cast<double>(load.ranked) / seconds;
    return load;
}

// The board on one core, started on the database, given the circuit and sent the races.
RaceLoad BoardOnOneCore(const BenchRun &run, const std::string &name, const std::string &database,
                        const std::string &layoutText, const std::string &circuit,
                        const std::vector<std::string> &races)
{
    Served served;
    RaceLoad load;
    if (!StartServed(served, run,
                     {"taskset", "-c", "0", (run.build / "zorvants-board").string(), "--listen",
                      "127.0.0.1:0", "--database", database, "--requests-per-minute", "1000000000",
                      "--races-per-player", "1000000"},
                     name))
    {
        return load;
    }
    httplib::Client client("127.0.0.1", served.port);
    const auto put =
        client.Put(("/api/circuits/" + circuit + "?name=LONG%20HAUL%2090").c_str(), layoutText, "text/plain");
    if (!put || put->status != 200)
    {
        std::fprintf(stderr, "bench: the board refused the circuit: %s\n",
                     put ? put->body.c_str() : "no answer");
        return load;
    }
    const double cpuBefore = CpuSeconds(served.pid);
    load = SendRaces(served.port, circuit, races);
    load.boardCpuMs = (CpuSeconds(served.pid) - cpuBefore) * 1000.0 / static_cast<double>(load.ranked);
    StopProgram(served.pid, SIGTERM, 10s);
    served.pid = -1;
    return load;
}

void ReportRaces(BenchRun &run, const std::string &name, const RaceLoad &load, double redriveMs)
{
    // The races' wall time on the board is its CPU, that of its re-drive and the rest (HTTP, the
    // store's statements), and the time it waits on the store (SQLite's fsync, PostgreSQL's
    // answers) with its one connection held.
    const double boardMs = 1000.0 / load.racesPerSecond;
    std::printf(
        "%s: %zu races ranked, %zu failed%s%s, %.0f races/s, %.3f ms a race: the board's CPU %.3f ms "
        "a race (its core %.0f%% busy), of which %.3f ms re-driving and %.3f ms in HTTP and the store; "
        "%.3f ms waiting\n",
        name.c_str(), load.ranked, load.failed, load.firstFailure.empty() ? "" : " (the first: ",
        load.firstFailure.empty() ? "" : (load.firstFailure + ")").c_str(), load.racesPerSecond, boardMs,
        load.boardCpuMs, 100.0 * load.boardCpuMs / boardMs, redriveMs, load.boardCpuMs - redriveMs,
        boardMs - load.boardCpuMs);
    Verdict races;
    races.name = name + " races verified, 1 core";
    races.measured = load.racesPerSecond;
    races.unit = "/s";
    races.target = ">= " + GoalNumber(racesGoal) + "/s";
    races.holds = std::isfinite(load.racesPerSecond) && load.failed == 0 && load.racesPerSecond >= racesGoal;
    Report(run, races);
}

void ReportLoad(BenchRun &run, const std::string &name, const Load &load, const Load &floor)
{
    std::printf("%s: %.0f reads/s, p99 %.2f ms, %ld failed answers\n", name.c_str(), load.readsPerSecond,
                load.p99Ms, load.failed);
    Verdict reads;
    reads.name = name + " reads";
    reads.measured = load.readsPerSecond;
    reads.unit = "/s";
    reads.target = ">= " + GoalNumber(readsGoal) + "x floor";
    reads.floor = floor.readsPerSecond;
    reads.holds = std::isfinite(load.readsPerSecond) && std::isfinite(floor.readsPerSecond) &&
                  floor.readsPerSecond > 0.0 && load.failed == 0 &&
                  load.readsPerSecond >= readsGoal * floor.readsPerSecond;
    Report(run, reads);
    Verdict latency;
    latency.name = name + " p99 latency";
    latency.measured = load.p99Ms;
    latency.unit = "ms";
    latency.target = "< " + GoalNumber(latencyGoalMs) + " ms";
    latency.floor = floor.p99Ms;
    latency.holds = std::isfinite(load.p99Ms) && load.failed == 0 && load.p99Ms < latencyGoalMs;
    Report(run, latency);
}
} // namespace

void MeasureBoardReads(BenchRun &run)
{
    std::printf("== board: wrk, %d threads and %d connections for %d s, on GET "
                "/api/circuits/<id>/board?from=0&count=10, the board against a floor of its HTTP library "
                "answering a fixed body from memory (median of %d runs each, taken in turns)\n",
                loadThreads, loadConnections, loadSeconds, rounds);
    std::fflush(stdout);
    const std::string query = "/board?from=0&count=10";
    const std::string noCircuit = "/api/circuits/0123456789abcdef" + query;
    Served floor;
    if (!StartServed(floor, run, {(run.build / "zorvants_board_floor").string()}, "board_floor"))
    {
        return;
    }
    const fs::path board = run.build / "zorvants-board";
    const bool haveBoard = access(board.c_str(), X_OK) == 0;
    if (!haveBoard)
    {
        std::printf("board: zorvants-board was not built, so only the floor is measured\n");
    }
    const fs::path database = run.work / "bench_board.sqlite";
    Served served;
    std::string boardPath;
    std::string circuit;
    // The rate limit would turn most of wrk's requests away: it is set as high as it goes.
    if (haveBoard && StartServed(served, run,
                                 {board.string(), "--listen", "127.0.0.1:0", "--database", database.string(),
                                  "--requests-per-minute", "1000000000", "--races-per-player", "1000000"},
                                 "board"))
    {
        circuit = SeedBoard(run, served.port);
        boardPath = circuit.empty() ? noCircuit : "/api/circuits/" + circuit + query;
    }
    // The two take turns, so that a change in the machine's load falls on both.
    std::vector<Load> floorLoads;
    std::vector<Load> boardLoads;
    for (int round = 0; round < rounds; round++)
    {
        floorLoads.push_back(RunWrk(floor.port, noCircuit));
        if (!boardPath.empty())
        {
            boardLoads.push_back(RunWrk(served.port, boardPath));
        }
    }
    StopProgram(floor.pid, SIGTERM, 10s);
    floor.pid = -1;
    if (served.pid > 0)
    {
        StopProgram(served.pid, SIGTERM, 10s);
        served.pid = -1;
    }
    std::error_code ignored;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
    {
        fs::remove(database.string() + suffix, ignored);
    }
    const Load floorLoad = Middle(floorLoads);
    std::printf("floor: %.0f reads/s, p99 %.2f ms, %ld failed answers\n", floorLoad.readsPerSecond,
                floorLoad.p99Ms, floorLoad.failed);
    if (boardLoads.empty())
    {
        return;
    }
    // Without a circuit every read is the board's 404, which wrk counts as failed: that figure is
    // the board's routing and one lookup, not a board's read.
    ReportLoad(run, circuit.empty() ? "board, circuit not on it (404)" : "board", Middle(boardLoads),
               floorLoad);
}

void MeasureBoardRaces(BenchRun &run)
{
    std::printf(
        "== board: races verified a second, the board pinned to core 0 (taskset -c 0), %zu distinct races "
        "(variants of the autopilot's) of LONG HAUL stretched to about 90 s, sent by %d players over %d "
        "client threads off that core, on SQLite and on PostgreSQL (a scratch server, not pinned)\n",
        racesSent, racePlayers, raceClients);
    std::fflush(stdout);
    CircuitLayout longHaul;
    if (access((run.build / "zorvants-board").c_str(), X_OK) != 0 || !LongHaulLayout(run, longHaul))
    {
        std::printf("board: zorvants-board or the circuit's layout is missing, so no races are measured\n");
        return;
    }
    const CircuitLayout layout = StretchedLongHaul(longHaul);
    const std::string layoutText = CircuitLayoutText(layout);
    const std::string circuit = CircuitLayoutId(layout);
    const std::vector<std::string> races = DistinctDrivenRaces(layout, racesSent);
    if (races.size() < racesSent)
    {
        std::printf("board: the autopilot made only %zu distinct races\n", races.size());
        return;
    }
    // The re-drive alone, on this thread pinned to the board's core while the board is not running.
    cpu_set_t boardCore;
    CPU_ZERO(&boardCore);
    CPU_SET(0, &boardCore);
    cpu_set_t before;
    sched_getaffinity(0, sizeof(before), &before);
    sched_setaffinity(0, sizeof(boardCore), &boardCore);
    double raceSeconds = 0.0;
    size_t refused = 0;
    const auto redriveStart = std::chrono::steady_clock::now();
    for (const std::string &race : races)
    {
        const RedriveVerdict verdict = RedriveRace(layout, race);
        refused += verdict.accepted ? 0 : 1;
        raceSeconds += verdict.timeHundredths / 100.0;
    }
    const double redriveMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - redriveStart).count() /
        static_cast<double>(races.size());
    sched_setaffinity(0, sizeof(before), &before);
    std::printf(
        "board: the races last %.1f s on average (%zu refused by the re-drive); the re-drive alone takes "
        "%.3f ms a race on core 0, %.0f races/s\n",
        raceSeconds / static_cast<double>(races.size()), refused, redriveMs, 1000.0 / redriveMs);
    std::fflush(stdout);

    const fs::path database = run.work / "bench_races.sqlite";
    const RaceLoad sqlite =
        BoardOnOneCore(run, "board_races_sqlite", database.string(), layoutText, circuit, races);
    std::error_code ignored;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
    {
        fs::remove(database.string() + suffix, ignored);
    }
    ReportRaces(run, "board on SQLite", sqlite, redriveMs);

    ScratchPostgres server;
    if (!server.Start())
    {
        std::printf("board: the scratch PostgreSQL server did not start: %s\n", server.error.c_str());
        return;
    }
    const RaceLoad postgres =
        BoardOnOneCore(run, "board_races_postgres", server.Uri(), layoutText, circuit, races);
    server.Stop();
    ReportRaces(run, "board on PostgreSQL", postgres, redriveMs);
}
