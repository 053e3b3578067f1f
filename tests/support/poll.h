#pragma once

#include <chrono>
#include <thread>

// Asks `check` again and again, a short pause apart, until it holds or `limit` has passed; true
// when it held. Tests wait this way for what they need to see instead of sleeping a fixed time,
// so they go on as soon as it is there and still have time to spare on a busy machine.
template <typename Check>
bool PollUntil(std::chrono::milliseconds limit, Check check,
               std::chrono::milliseconds pause = std::chrono::milliseconds(50))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!check())
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(pause);
    }
    return true;
}
