// The board's pages kept for a moment: read again from the store once older than the longest
// time they are kept or once a race of their circuit was kept, and never kept when the store
// failed.

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "board/board_pages.h"

namespace
{
using namespace std::chrono_literals;

// A store that counts its reads and answers with that count.
struct CountingStore
{
    int reads = 0;

    std::string Page()
    {
        return std::to_string(++reads);
    }
};

TEST(BoardPages, AreReadAgainOnceOldOrOnceTheirCircuitChanged)
{
    BoardPages pages(200ms);
    CountingStore store;
    const auto read = [&](const std::string &circuit, int64_t from)
    { return pages.Page(circuit, from, 10, [&] { return store.Page(); }); };

    EXPECT_EQ(read("a", 0), "1");
    EXPECT_EQ(read("a", 0), "1") << "a page just read is read again";
    EXPECT_EQ(read("a", 10), "2") << "another page of the circuit is a page of its own";
    EXPECT_EQ(read("b", 0), "3");

    // A race kept on circuit a: its pages are read again, b's stays.
    pages.Forget("a");
    EXPECT_EQ(read("a", 0), "4");
    EXPECT_EQ(read("a", 10), "5");
    EXPECT_EQ(read("b", 0), "3");

    // Past the longest time, what another board wrote shows.
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(read("b", 0), "6");
}

TEST(BoardPages, KeepNothingWhenTheStoreFails)
{
    BoardPages pages(10s);
    CountingStore store;
    EXPECT_THROW(pages.Page("a", 0, 10, []() -> std::string { throw std::runtime_error("down"); }),
                 std::runtime_error);
    EXPECT_EQ(pages.Page("a", 0, 10, [&] { return store.Page(); }), "1");
}
} // namespace
