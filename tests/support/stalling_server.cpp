/*
 * Plays a badly behaved HTTP server on the loopback address. Depending on its kind it answers with
 * garbage and closes, sends an endless answer byte by byte, or takes the connection and says
 * nothing. The constructor opens the listening socket and starts one thread, whose loop in Serve
 * accepts clients and owns their connections. The destructor sets `stopping` and joins that thread
 * before it closes the listening socket.
 */
#include "support/stalling_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Short enough that a client's limit on each single read may never run out, while the 100000 bytes
// promised below would take nearly fourteen hours.
constexpr auto dribblePause = std::chrono::milliseconds(500);
const std::string dribbledAnswer =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{\"player\":1,"
    "\"token\":\"";

// `sent` is also the index of the next byte in dribbledAnswer. The struct does not close `fd`;
// Serve does that.
struct Connection
{
    int fd = -1;
    size_t sent = 0;
    Clock::time_point nextByte;
};

void SendAll(int fd, const std::string &bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that
        // has gone into an error return instead of a SIGPIPE, which would end the test.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
        {
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

// Reads whatever the client sent, so its request never waits on a full buffer.
void Drain(int fd)
{
    char bytes[4096];
    // MSG_DONTWAIT makes recv fail when nothing is waiting, so the loop ends without blocking the
    // thread.
    while (recv(fd, bytes, sizeof bytes, MSG_DONTWAIT) > 0)
    {
    }
}
} // namespace

StallingServer::StallingServer(Kind kind) : kind(kind)
{
    listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // The port stays 0, so bind picks a free one and getsockname reads back which.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listening < 0 || bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(listening, 16) != 0 ||
        getsockname(listening, reinterpret_cast<sockaddr *>(&address), &length) != 0)
    {
        // No thread runs after a failure; the destructor still closes the socket if it was opened.
        return;
    }
    port = ntohs(address.sin_port);
    thread = std::thread([this] { Serve(); });
}

StallingServer::~StallingServer()
{
    stopping = true;
    if (thread.joinable())
    {
        // Joined before the close, so the thread never polls a closed descriptor.
        thread.join();
    }
    if (listening >= 0)
    {
        close(listening);
    }
}

void StallingServer::Serve()
{
    std::vector<Connection> open;
    while (!stopping)
    {
        pollfd waiting{listening, POLLIN, 0};
        // The 50 ms limit lets the loop notice `stopping` and serve the open connections when no
        // client arrives.
        if (poll(&waiting, 1, 50) > 0)
        {
            const int fd = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
            {
                const int taken = ++connections;
                if (kind == Kind::Garbage)
                {
                    // A TLS record's start where HTTP was expected, and bytes no text holds.
                    static constexpr char garbage[] = "\x16\x03\x01\xff garbage\r\n\r\n\x00\x01";
                    // Read the request first, so the client has sent it whole.
                    pollfd request{fd, POLLIN, 0};
                    // Waits at most a second, so a client that sends nothing cannot hold up the
                    // loop for good.
                    poll(&request, 1, 1000);
                    Drain(fd);
                    // Odd connections get the bytes that are not HTTP, even ones a well-formed
                    // answer whose 11-byte JSON body breaks off. The explicit length keeps the
                    // zero byte inside the garbage and drops only the terminator.
                    SendAll(fd, taken % 2 == 1
                                    ? std::string(garbage, sizeof(garbage) - 1)
                                    : "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"player\":[");
                    close(fd);
                }
                else
                {
                    // Due at once, so a dribbled answer's first byte goes out in this same round.
                    open.push_back({fd, 0, Clock::now()});
                }
            }
        }
        for (Connection &connection : open)
        {
            Drain(connection.fd);
            if (kind == Kind::Dribble && Clock::now() >= connection.nextByte)
            {
                // Past the prepared text, 'f' goes on filling the unfinished token string.
                const char byte =
                    connection.sent < dribbledAnswer.size() ? dribbledAnswer[connection.sent] : 'f';
                SendAll(connection.fd, std::string(1, byte));
                connection.sent++;
                // Counted from now, not from the time it was due, so a late round is not followed
                // by a burst.
                connection.nextByte = Clock::now() + dribblePause;
            }
        }
    }
    for (const Connection &connection : open)
    {
        close(connection.fd);
    }
}
