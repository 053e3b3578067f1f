#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// How many requests each address made in the current minute, so that one address cannot take
// the board for itself. The count starts again each minute of the clock it is given.
class RequestLimits
{
public:
    explicit RequestLimits(int perMinute);

    // Counts a request of the address; false when it is over the address's allowance.
    bool Allow(const std::string &address, std::chrono::steady_clock::time_point now);

private:
    struct Window
    {
        int64_t minute = 0;
        int count = 0;
    };
    int perMinute;
    std::mutex mutex;
    std::unordered_map<std::string, Window> windows;
    int64_t prunedMinute = 0;
};
