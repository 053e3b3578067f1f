#pragma once

#include <filesystem>
#include <httplib.h>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/child_process.h"

// The real zorvants-board of the build folder, started on a free loopback port with its database
// in the given folder (a SQLite file unless a database is given) and its log in board.log there.
// It is stopped by its pid when the object goes, or by Kill and Stop. The changes to its
// environment preload into it what a test watches it with.
class BoardProcess
{
public:
    explicit BoardProcess(const std::filesystem::path &folder, const std::vector<std::string> &options = {},
                          const std::vector<Variable> &environment = {});
    ~BoardProcess();
    BoardProcess(const BoardProcess &) = delete;
    BoardProcess &operator=(const BoardProcess &) = delete;

    // Whether it started and said which port it listens on.
    bool Listening() const;
    int Port() const;
    // A client of it, with time-outs short enough for a test.
    std::unique_ptr<httplib::Client> Client() const;
    // What it logged so far.
    std::string Log() const;
    // SIGKILL, as a machine losing its power would stop it; returns its ExitStatus.
    int Kill();
    // SIGTERM; returns its ExitStatus.
    int Stop();

private:
    std::filesystem::path logFile;
    pid_t pid = -1;
    int port = 0;
};

// The layout text of a circuit of assets/ (the map check's --layout) and its id.
struct TestCircuit
{
    std::string id;
    std::string layoutText;
};
TestCircuit ShippedCircuit(const std::string &map);

// A finished race of the circuit, as the game records it; a variant is another race of it (see
// DrivenRaceGhost), so players may each rank one of their own.
std::string RaceOf(const TestCircuit &circuit, int variant = 0);

// Signs up a player of that name; the token, or empty when the board refused.
std::string SignUp(httplib::Client &client, const std::string &name);

// Expects every player of the list to be on the board: a sign-up with the name is refused as taken.
void ExpectSignedUp(httplib::Client &client, const std::vector<std::string> &names);

// The names on the circuit's board, best first; empty when the board has no such circuit.
std::vector<std::string> BoardNames(httplib::Client &client, const std::string &circuitId);
