#include "board/board_pages.h"

std::string BoardPages::Page(const std::string &circuitId, int64_t from, int64_t count,
                             const std::function<std::string()> &make)
{
    const auto key = std::make_tuple(circuitId, from, count);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto found = kept.find(key);
        if (found != kept.end() && Clock::now() - found->second.made < longest)
        {
            return found->second.answer;
        }
    }
    // Made outside the lock, so a slow database holds up only the readers of this page.
    const Clock::time_point made = Clock::now();
    std::string answer = make();
    const std::lock_guard<std::mutex> lock(mutex);
    if (kept.size() >= mostKept)
    {
        kept.clear();
    }
    kept[key] = {answer, made};
    return answer;
}

void BoardPages::Forget(const std::string &circuitId)
{
    const std::lock_guard<std::mutex> lock(mutex);
    // The keys sort by circuit first, so its pages are one run.
    auto page = kept.lower_bound(std::make_tuple(circuitId, INT64_MIN, INT64_MIN));
    while (page != kept.end() && std::get<0>(page->first) == circuitId)
    {
        page = kept.erase(page);
    }
}
