#pragma once

#include <atomic>
#include <thread>

// A server on a free loopback port that takes connections as a board would and then is no use
// to them: it answers nothing, or an HTTP answer a byte at a time, or bytes that are no answer.
// What a client does with a board that is slow or broken is seen against it. Every connection
// it took is closed, and its thread joined, when the object goes.
class StallingServer
{
public:
    enum class Kind
    {
        Silent,  // reads the request and answers nothing
        Dribble, // the head of an answer with a long body, a byte every half second
        Garbage, // bytes that are no HTTP, and an HTTP answer whose body is no JSON, by turns
    };

    explicit StallingServer(Kind kind);
    ~StallingServer();
    StallingServer(const StallingServer &) = delete;
    StallingServer &operator=(const StallingServer &) = delete;

    // 0 when it could not listen.
    int Port() const
    {
        return port;
    }
    // The connections taken so far.
    int Connections() const
    {
        return connections.load();
    }

private:
    void Serve();

    Kind kind;
    int listening = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
    std::thread thread;
};
