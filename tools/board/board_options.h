#pragma once

#include <string>
#include <vector>

// What the board's command line asks for: where to listen, which database, which page to serve,
// which pages elsewhere may call it, and its limits; or an answer printed at once (the help, the
// version, or what was wrong with the arguments) and an exit status.
struct BoardOptions
{
    bool runBoard = true;
    std::string host = "127.0.0.1";
    int port = 8030;
    // A SQLite file, or a PostgreSQL connection address (postgresql://...).
    std::string database = "board.sqlite";
    std::string webFolder;
    std::vector<std::string> corsOrigins;
    int requestsPerMinute = 120;
    int racesPerPlayer = 60; // races re-driven for one player in an hour
    int exitStatus = 0;
    // Printed before the program ends instead of running the board.
    std::string standardOutput;
    std::string standardError;
};

constexpr int boardStoppedStatus = 0;
constexpr int boardFailedStatus = 1;
constexpr int boardUsageErrorStatus = 2;

// Reads the arguments after the program's name. Options take their value as the next argument
// or after "=".
BoardOptions ReadBoardOptions(int argc, const char *const argv[]);

// Whether the database names a PostgreSQL server rather than a SQLite file.
bool IsPostgresAddress(const std::string &database);
