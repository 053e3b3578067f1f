#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/scratch_folder.h"

// A PostgreSQL server of a test's own, Debian's postgresql package's, in a scratch folder: its
// data made by initdb, listening only on a Unix socket in that folder, with one database made
// for the test. The server refuses to run as root, so a test run as root runs it as the
// package's postgres user. It may be stopped and started again on the same data and socket, so
// a program connected to it sees the database go away and come back.
//
// The server runs without fsync, which starts and writes faster: a test's data need not outlive
// the machine. What the board keeps through a crash is tested on SQLite, not on this server.
//
// When the object goes the server is stopped by its pid and the folder removed. A watchdog
// process does the same if the test ends without that, even killed with SIGKILL.
struct ScratchPostgres
{
    ScratchFolder scratch{"zorvants-postgres"};
    std::string database;
    pid_t pid = -1;    // the server's main process while it runs
    std::string error; // why the last Start or Stop failed, with the end of the server's log

    // Makes the folder and the server's data; Start starts it.
    explicit ScratchPostgres(std::string databaseName = "board");
    ~ScratchPostgres();
    ScratchPostgres(const ScratchPostgres &) = delete;
    ScratchPostgres &operator=(const ScratchPostgres &) = delete;

    // Starts the server (again) and waits until it takes connections; the first start makes the
    // database. False, with the reason in `error`, when it did not come up.
    bool Start();
    // Stops the server as `pg_ctl stop -m fast` does: its connections are ended and it shuts
    // down cleanly. False when it had to be killed.
    bool Stop();
    bool Running() const;

    // The libpq connection URI of the test's database:
    // postgresql:///DATABASE?host=SOCKET_FOLDER&user=postgres
    std::string Uri() const;
    // The same for another database of the server, such as "postgres".
    std::string UriOf(const std::string &name) const;
    std::filesystem::path SocketFolder() const;
    std::filesystem::path DataFolder() const;
    // The server's processes, the main one and those it started: every process working in its
    // data folder.
    std::vector<pid_t> ServerProcesses() const;

private:
    pid_t watchdog = -1;
    bool made = false; // initdb made the data
    bool databaseMade = false;
    uid_t serverUser = 0;
    gid_t serverGroup = 0;
    bool asRoot = false;

    std::vector<std::string> AsServerUser(std::vector<std::string> command) const;
    std::string LogTail() const;
};
