// The picture in whole pixels: --pixel-perfect shows the virtual screen at the largest whole
// stretch that fits, centred on black, and the save remembers it for the starts after; --stretch
// and F10 bring back the picture stretched over the whole screen, remembered the same way. A save
// from before the choice loads as it did and keeps its lines.
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "game/game_executable.h"
#include "state/game_state.h"
#include "support/save_records.h"

using namespace std::chrono_literals;

namespace
{
// On 1024 x 768 the picture fits three times: 768 x 720, with 128 columns of black left and
// right and 24 rows above and below.
constexpr int stretch = 3;
const Geometry picture = {128, 24, GameState::virtualWidth *stretch, GameState::virtualHeight *stretch};

bool IsBlack(Color color)
{
    return color.r == 0 && color.g == 0 && color.b == 0;
}

bool SameColor(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Every pixel outside the picture black, every virtual pixel a square of one colour, and the
// picture's corners lit (the title's background reaches them).
bool ShowsWholePixels(const Image &screen)
{
    for (int y = 0; y < screen.height; y++)
    {
        for (int x = 0; x < screen.width; x++)
        {
            const bool inside = x >= picture.x && x < picture.x + picture.width && y >= picture.y &&
                                y < picture.y + picture.height;
            if (!inside && !IsBlack(GetImageColor(screen, x, y)))
            {
                return false;
            }
        }
    }
    for (int y = 0; y < picture.height; y++)
    {
        for (int x = 0; x < picture.width; x++)
        {
            const Color square =
                GetImageColor(screen, picture.x + x - x % stretch, picture.y + y - y % stretch);
            if (!SameColor(GetImageColor(screen, picture.x + x, picture.y + y), square))
            {
                return false;
            }
        }
    }
    return CornersLit(screen, picture);
}

class PixelPerfect : public GameExecutable
{
protected:
    PixelPerfect()
    {
        screen = "1024x768x24";
    }

    void StartWith(const std::vector<std::string> &arguments)
    {
        Launch launch;
        launch.arguments = arguments;
        Start(launch);
    }

    void ExpectWholePixels(const char *when)
    {
        Image shown = WaitForScreen(ShowsWholePixels, 20s);
        EXPECT_NE(shown.data, nullptr) << "no picture in whole pixels on black " << when;
        UnloadImage(shown);
    }

    // The title's background reaches the display's own corners.
    void ExpectStretched(const char *when)
    {
        Image shown = WaitForScreen([&](const Image &image) { return CornersLit(image, display); }, 20s);
        EXPECT_NE(shown.data, nullptr) << "the picture does not fill the display " << when;
        UnloadImage(shown);
    }

    void Close()
    {
        ASSERT_TRUE(Signal(SIGTERM));
        ASSERT_EQ(WaitForExit(20s), 0);
    }

    std::string SavedChoice()
    {
        const std::string saved = ReadFile(folder / "sav");
        const size_t at = saved.find("pixel-perfect||");
        return at == std::string::npos ? "" : saved.substr(at, saved.find('\n', at) - at + 1);
    }
};

TEST_F(PixelPerfect, IsChosenOnTheCommandLineRememberedAndLeftWithStretchOrF10)
{
    LinkAssets();
    // A save from before the choice: its best score loads, and its line stays.
    const std::string oldSave = SaveRecordLine("score", 40500);
    std::ofstream(folder / "sav", std::ios::binary) << oldSave;

    StartWith({"--pixel-perfect"});
    ExpectWholePixels("with --pixel-perfect");
    // The pointer maps onto the picture where it shows: Play near its bottom left starts the race,
    // where mapped over the whole display the click would land below the button.
    ClickIn(picture, {56.0f, 58.0f});
    Image race = WaitForLapCounterIn(picture);
    EXPECT_NE(race.data, nullptr) << "Play in the picture did not start the race";
    UnloadImage(race);
    Close();
    const std::string saved = ReadFile(folder / "sav");
    EXPECT_EQ(saved.rfind(oldSave, 0), 0u) << "the old save's line went: " << saved;
    EXPECT_EQ(SavedChoice(), SaveRecordLine("pixel-perfect", 1));

    StartWith({});
    ExpectWholePixels("at the next start without options");
    Close();

    StartWith({"--stretch"});
    ExpectStretched("with --stretch");
    Close();
    EXPECT_EQ(SavedChoice(), SaveRecordLine("pixel-perfect", 0));

    StartWith({});
    ExpectStretched("at the start after --stretch");
    ASSERT_TRUE(WaitForKeyboard()) << "the game's window has no keyboard";
    TapKey("F10");
    ExpectWholePixels("after F10");
    Close();
    EXPECT_EQ(SavedChoice(), SaveRecordLine("pixel-perfect", 1));
}
} // namespace
