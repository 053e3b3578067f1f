#include "board/request_limits.h"

RequestLimits::RequestLimits(int perMinute) : perMinute(perMinute)
{
}

bool RequestLimits::Allow(const std::string &address, std::chrono::steady_clock::time_point now)
{
    const int64_t minute = std::chrono::duration_cast<std::chrono::minutes>(now.time_since_epoch()).count();
    const std::lock_guard<std::mutex> lock(mutex);
    // Addresses of past minutes are forgotten once a minute, so the table holds at most the
    // addresses of one minute however many come.
    if (minute != prunedMinute)
    {
        std::erase_if(windows, [&](const auto &entry) { return entry.second.minute != minute; });
        prunedMinute = minute;
    }
    Window &window = windows[address];
    if (window.minute != minute)
    {
        window = Window{minute, 0};
    }
    if (window.count >= perMinute)
    {
        return false;
    }
    window.count++;
    return true;
}
