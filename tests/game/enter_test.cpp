// Enter on the keyboard, as the real game receives it, stands for a click on Play.
#include <chrono>
#include <csignal>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_executable.h"

using namespace std::chrono_literals;

namespace
{
TEST_F(GameExecutable, EnterOnTheTitleStartsTheRace)
{
    // xdotool's names of the main Enter key and the keypad's.
    const std::vector<const char *> keys = {"Return", "KP_Enter"};
    for (const char *key : keys)
    {
        SCOPED_TRACE(key);
        scratch.Empty();
        LinkAssets();
        Start();
        Image title = WaitForTitleScreen();
        ASSERT_NE(title.data, nullptr);
        UnloadImage(title);

        TapKey(key);
        Image race = WaitForLapCounterIn(display);
        EXPECT_NE(race.data, nullptr) << "no race within 10 seconds of " << key;
        UnloadImage(race);

        ASSERT_TRUE(Signal(SIGTERM));
        EXPECT_EQ(WaitForExit(20s), 0);
    }
}
} // namespace
