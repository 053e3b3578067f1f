// The floor of the board's reads: cpp-httplib, the board's HTTP library, answering every GET of a
// circuit's board with a fixed JSON body of ten entries from memory, with no database and no
// JSON written. The benchmark runner loads it with
// wrk beside the board.
//   zorvants_board_floor [--listen ADDRESS:PORT]   (default 127.0.0.1:0, any free port)
// It names the port on standard error, as the board does, and runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <httplib.h>
#include <pthread.h>
#include <string>
#include <thread>

namespace
{
constexpr size_t floorThreads = 128;

std::string FixedBoard()
{
    std::string entries;
    for (int rank = 1; rank <= 10; rank++)
    {
        char entry[160];
        std::snprintf(entry, sizeof(entry),
                      "%s{\"rank\": %d, \"player\": \"PLAYER%02d\", \"hundredths\": %d, \"race\": %d, "
                      "\"date\": \"2027-01-03\"}",
                      rank == 1 ? "" : ", ", rank, rank, 4000 + 37 * rank, rank);
        entries += entry;
    }
    return "{\"from\": 0, \"count\": 10, \"total\": 10, \"entries\": [" + entries + "]}";
}
} // namespace

int main(int argc, char **argv)
{
    std::string host = "127.0.0.1";
    int port = 0;
    if (argc == 3 && std::strcmp(argv[1], "--listen") == 0)
    {
        const std::string listen = argv[2];
        const size_t colon = listen.rfind(':');
        if (colon == std::string::npos)
        {
            std::fprintf(stderr, "zorvants_board_floor: --listen ADDRESS:PORT\n");
            return 2;
        }
        host = listen.substr(0, colon);
        port = std::atoi(listen.c_str() + colon + 1);
    }
    else if (argc != 1)
    {
        std::fprintf(stderr, "usage: zorvants_board_floor [--listen ADDRESS:PORT]\n");
        return 2;
    }
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const std::string body = FixedBoard();
    httplib::Server server;
    // The library at its best under wrk's load: the board's timeouts, but connections kept for
    // as many requests as come, as a connection closed after a few requests and opened again
    // costs more than the answers on it.
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_keep_alive_timeout(5);
    server.set_keep_alive_max_count(1000000);
    // cpp-httplib gives each open connection a thread of its pool while it is kept alive, so a
    // pool smaller than the clients' connections leaves the rest waiting for a free thread. The
    // floor is the library at its best under wrk's 64 connections.
    server.new_task_queue = [] { return new httplib::ThreadPool(floorThreads); };
    // The answer's header and body are two writes: without TCP_NODELAY the second waits for the
    // client's delayed acknowledgement of the first, 40 ms on Linux.
    server.set_tcp_nodelay(true);
    server.Get("/api/circuits/([A-Za-z0-9_-]{1,128})/board",
               [&](const httplib::Request &, httplib::Response &response)
               { response.set_content(body, "application/json"); });
    const int bound =
        port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (bound <= 0)
    {
        std::fprintf(stderr, "zorvants_board_floor: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    std::thread stopper(
        [&]
        {
            int signal = 0;
            sigwait(&stopping, &signal);
            server.stop();
        });
    std::fprintf(stderr, "zorvants_board_floor: listening on %s:%d\n", host.c_str(), bound);
    const bool listened = server.listen_after_bind();
    if (stopper.joinable())
    {
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    return listened ? 0 : 1;
}
