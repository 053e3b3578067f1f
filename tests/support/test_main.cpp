// The main of every test program: Google Test's, with the game made fresh before each test.
#include <gtest/gtest.h>

#include "support/game_stores.h"

namespace
{
class FreshGameForEachTest : public ::testing::EmptyTestEventListener
{
    // Before the test's fixture is made, so its set-up builds on a fresh game.
    void OnTestStart(const ::testing::TestInfo &) override
    {
        RestoreSeams();
        ResetGameStores();
    }

    // What the last test left goes while the window it was made with is still open.
    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        ResetGameStores();
    }
};
} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshGameForEachTest);
    return RUN_ALL_TESTS();
}
