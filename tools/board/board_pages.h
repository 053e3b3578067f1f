#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

// The answers of board pages, kept for a moment: a page is read far more often than a race
// changes it. A race this board keeps drops its circuit's pages at once, so a player reading the
// board after their race sees it; a race kept by another board on the same database shows here
// once a kept page is older than `longest`.
class BoardPages
{
public:
    using Clock = std::chrono::steady_clock;

    explicit BoardPages(Clock::duration longest = std::chrono::seconds(1)) : longest(longest)
    {
    }

    // The page's answer, made by `make` when none is kept or the kept one is too old. `make` may
    // throw (a database out of reach): nothing is kept then.
    std::string Page(const std::string &circuitId, int64_t from, int64_t count,
                     const std::function<std::string()> &make);

    // The circuit's board has changed.
    void Forget(const std::string &circuitId);

private:
    struct Kept
    {
        std::string answer;
        Clock::time_point made;
    };
    // Pages past this many are not kept, whatever clients ask for.
    static constexpr size_t mostKept = 4096;

    Clock::duration longest;
    std::mutex mutex;
    std::map<std::tuple<std::string, int64_t, int64_t>, Kept> kept;
};
