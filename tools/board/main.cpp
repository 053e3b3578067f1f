// zorvants-board [--listen ADDRESS:PORT] [--database FILE | --database postgresql://...]
// [--web DIR] [--cors ORIGIN]... [--requests-per-minute N] [--races-per-player N]: a board of
// times of the game's circuits over HTTP with JSON. Every race sent to it is driven again from
// its recorded inputs with the game's own rules, and only a race that gives its recorded
// positions and time is ranked. It keeps its board in a SQLite file, or on a PostgreSQL server
// that several boards may share. It links only the game's map and race rules, none of its
// display, sound or input libraries. SIGINT and SIGTERM stop it; exit status 0 then, 1 when it
// could not start, 2 on a usage error.
#include <csignal>
#include <cstdio>
#include <httplib.h>
#include <pthread.h>
#include <thread>

#include "board/board_options.h"
#include "board/board_routes.h"
#include "board/board_store.h"

int main(int argc, char **argv)
{
    const BoardOptions options = ReadBoardOptions(argc, argv);
    if (!options.runBoard)
    {
        std::fputs(options.standardOutput.c_str(), stdout);
        std::fputs(options.standardError.c_str(), stderr);
        return options.exitStatus;
    }
    // The signals that stop the board are taken by a thread of their own, which stops the server
    // so the store closes its database cleanly.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<BoardStore> store;
    try
    {
        store = OpenBoardStore(options.database);
    }
    catch (const std::exception &error)
    {
        std::fprintf(stderr, "zorvants-board: cannot open the database: %s\n", error.what());
        return boardFailedStatus;
    }
    httplib::Server server;
    SetBoardRoutes(server, *store, options);
    // Port 0 takes any free port, which the line below names.
    const int port = options.port == 0
                         ? server.bind_to_any_port(options.host)
                         : (server.bind_to_port(options.host, options.port) ? options.port : -1);
    if (port <= 0)
    {
        std::fprintf(stderr, "zorvants-board: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return boardFailedStatus;
    }
    std::thread stopper(
        [&]
        {
            int signal = 0;
            sigwait(&stopping, &signal);
            server.stop();
        });
    std::fprintf(stderr, "zorvants-board: listening on %s:%d\n", options.host.c_str(), port);
    const bool listened = server.listen_after_bind();
    if (stopper.joinable())
    {
        // The server ended without a signal (it failed): the stopper is woken to end too.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    return listened ? boardStoppedStatus : boardFailedStatus;
}
