// A click on Quit, as the real game receives it from the mouse, ends the game after its frame:
// it saves first and exits with status 0.
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "game/game_executable.h"

using namespace std::chrono_literals;

namespace
{
// The middle of the Quit button (55, 75, 30 x 10) on the virtual screen.
const Vector2 quitButton = {70.0f, 80.0f};

TEST_F(GameExecutable, QuitEndsTheGameWithStatusZeroAndWritesTheSave)
{
    LinkAssets();
    Start();
    Image title = WaitForTitleScreen();
    ASSERT_NE(title.data, nullptr);
    UnloadImage(title);
    ASSERT_FALSE(std::filesystem::exists(folder / "sav"));

    Click(quitButton);
    EXPECT_EQ(WaitForExit(20s), 0) << "the game did not end with status 0 after Quit";
    // No race was won, so the best score written is none.
    EXPECT_EQ(ReadFile(folder / "sav"), "score||0,0,0,0\n");
}
} // namespace
