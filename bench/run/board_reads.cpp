#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

#include "bench_run.h"
#include "support/poll.h"

#if __has_include("race/circuit_layout.h") && __has_include("support/driven_race.h")
#include "race/circuit_layout.h"
#include "support/driven_race.h"
#define ZORVANTS_BOARD_SEEDS_RACES 1
#endif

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

struct Load
{
    double readsPerSecond = std::nan("");
    double p99Ms = std::nan("");
    long failed = 0; // answers other than 2xx and 3xx, and socket errors
    std::string output;
};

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
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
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

#ifdef ZORVANTS_BOARD_SEEDS_RACES
// A plain circuit of the layout's text form: a field of road walled all round, four checkpoints
// around its middle, in order, the finish at the start.
constexpr const char *seedLayout = "zorvants layout 1\n"
                                   "start 160 320 270\n"
                                   "ordered 1\n"
                                   "checkpoint 160 128\n"
                                   "checkpoint 480 128\n"
                                   "checkpoint 480 512\n"
                                   "checkpoint 160 512\n"
                                   "finish 160 320\n"
                                   "surfaces 40 40 16 16 road wall\n"
                                   "end\n";
#endif

// Registers the seed circuit and the players, and a race of each where the build can drive one;
// the circuit's id, empty when the board took no circuit. What it seeded is said on standard
// output.
std::string SeedBoard(int port)
{
#ifdef ZORVANTS_BOARD_SEEDS_RACES
    CircuitLayout layout;
    std::string reason;
    if (!ReadCircuitLayout(seedLayout, layout, reason))
    {
        std::fprintf(stderr, "bench: the seed circuit is no layout: %s\n", reason.c_str());
        return "";
    }
    const std::string id = CircuitLayoutId(layout);
    httplib::Client client("127.0.0.1", port);
    const auto circuit =
        client.Put(("/api/circuits/" + id + "?name=BENCH").c_str(), seedLayout, "text/plain");
    if (!circuit || circuit->status != 200)
    {
        std::fprintf(stderr, "bench: the board refused the seed circuit: %s\n",
                     circuit ? circuit->body.c_str() : "no answer");
        return "";
    }
    const std::string ghost = DrivenRaceGhost(layout);
    int players = 0;
    int races = 0;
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
        races += (sent && sent->status == 200) ? 1 : 0;
    }
    std::printf("board: seeded circuit %s with %d players and %d races (one driven race, which only its "
                "first sender ranks)\n",
                id.c_str(), players, races);
    return id;
#else
    (void)port;
    std::printf("board: this build cannot make circuits' layouts, so the board is read without a circuit\n");
    return "";
#endif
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
                "answering a fixed body from memory\n",
                loadThreads, loadConnections, loadSeconds);
    std::fflush(stdout);
    const std::string query = "/board?from=0&count=10";
    Load floorLoad;
    {
        Served floor;
        if (!StartServed(floor, run, {(run.build / "zorvants_board_floor").string()}, "board_floor"))
        {
            return;
        }
        floorLoad = RunWrk(floor.port, "/api/circuits/0123456789abcdef" + query);
    }
    std::printf("floor: %.0f reads/s, p99 %.2f ms, %ld failed answers\n", floorLoad.readsPerSecond,
                floorLoad.p99Ms, floorLoad.failed);
    const fs::path board = run.build / "zorvants-board";
    if (access(board.c_str(), X_OK) != 0)
    {
        std::printf("board: zorvants-board was not built, so only the floor was measured\n");
        return;
    }
    const fs::path database = run.work / "bench_board.sqlite";
    Load boardLoad;
    std::string circuit;
    {
        Served served;
        // The rate limit would turn most of wrk's requests away: it is set as high as it goes.
        if (!StartServed(served, run,
                         {board.string(), "--listen", "127.0.0.1:0", "--database", database.string(),
                          "--requests-per-minute", "1000000", "--races-per-player", "1000000"},
                         "board"))
        {
            return;
        }
        circuit = SeedBoard(served.port);
        boardLoad =
            RunWrk(served.port, "/api/circuits/" + (circuit.empty() ? "0123456789abcdef" : circuit) + query);
    }
    std::error_code ignored;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
    {
        fs::remove(database.string() + suffix, ignored);
    }
    // Without a circuit every read is the board's 404, which wrk counts as failed: that figure is
    // the board's routing and one lookup, not a board's read.
    ReportLoad(run, circuit.empty() ? "board, circuit not on it (404)" : "board", boardLoad, floorLoad);
}
