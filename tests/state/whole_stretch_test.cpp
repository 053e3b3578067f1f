// The page shows the virtual screen at the largest whole stretch that fits the browser's window
// in both directions, never below one: pixels stay square and whole, with black around.
#include <vector>

#include <gtest/gtest.h>

#include "state/screen_scale.h"

namespace
{
struct StretchCase
{
    const char *name;
    int width;
    int height;
    int expected;
};

TEST(WholeStretch, LargestWholeMultipleThatFitsBothWays)
{
    const std::vector<StretchCase> cases = {
        {"1280 x 720: the height decides", 1280, 720, 3},
        {"full HD", 1920, 1080, 4},
        {"a tall phone: the width decides", 412, 915, 1},
        {"exactly four times", 1024, 960, 4},
        {"a pixel too narrow for four", 1023, 960, 3},
        {"a pixel too low for four", 1024, 959, 3},
        {"4K", 3840, 2160, 9},
        {"smaller than the virtual screen", 200, 100, 1},
        {"a window of no size", 0, 0, 1},
    };
    for (const StretchCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WholeStretch(c.width, c.height), c.expected);
    }
}
} // namespace
