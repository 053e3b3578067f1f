// The texts drawn over the stretched virtual screen, in their places on the monitor. The frame
// loop draws the monitor's picture into the window that covers monitor 0; here it is drawn into
// a render texture of the monitor's size, so every pixel of it can be compared.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/race_hud.h"
#include "race/race_hud_testing.h"
#include "raylib.h"
#include "shell/frame_drawing.h"
#include "state/controls.h"
#include "state/game_state.h"
#include "state/message_log.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "support/scripted_input.h"
#include "support/virtual_screen.h"

namespace
{
// A text as raylib's default font draws it, in white unless told otherwise.
struct Text
{
    std::string text;
    int x;
    int y;
    int size;
    Color color = WHITE;
};

// Black with the texts on it, in a picture of the target's size.
Image Expected(const RenderTexture2D &target, const std::vector<Text> &texts)
{
    BeginTextureMode(target);
    ClearBackground(BLACK);
    for (const Text &t : texts)
    {
        DrawText(t.text.c_str(), t.x, t.y, t.size, t.color);
    }
    EndTextureMode();
    return ReadRenderTarget(target);
}

Color PixelOf(const Image &image, int x, int y)
{
    const unsigned char *p = static_cast<const unsigned char *>(image.data) + 4 * (y * image.width + x);
    return {p[0], p[1], p[2], p[3]};
}

bool Same(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Every pixel of the rows [top, bottom) equal in both pictures; the first difference otherwise.
::testing::AssertionResult SameRows(const Image &actual, const Image &expected, int top, int bottom)
{
    if (actual.width != expected.width || actual.height != expected.height)
    {
        return ::testing::AssertionFailure() << "pictures of different sizes";
    }
    int differing = 0;
    std::string first;
    for (int y = top; y < bottom; y++)
    {
        for (int x = 0; x < actual.width; x++)
        {
            if (!Same(PixelOf(actual, x, y), PixelOf(expected, x, y)))
            {
                if (differing++ == 0)
                {
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
    }
    if (differing == 0)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at " << first;
}

// How many white pixels there are, so a comparison of two empty pictures cannot pass as a match.
int WhiteCount(const Image &image)
{
    int count = 0;
    for (int y = 0; y < image.height; y++)
    {
        for (int x = 0; x < image.width; x++)
        {
            count += Same(PixelOf(image, x, y), WHITE) ? 1 : 0;
        }
    }
    return count;
}

class MonitorOverlays : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureGlContext();
        monitorWidth = GetMonitorWidth(0);
        monitorHeight = GetMonitorHeight(0);
        monitor = LoadRenderTexture(monitorWidth, monitorHeight);
        reference = LoadRenderTexture(monitorWidth, monitorHeight);
        virtualReference = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
    }

    static void TearDownTestSuite()
    {
        UnloadRenderTexture(monitor);
        UnloadRenderTexture(reference);
        UnloadRenderTexture(virtualReference);
    }

    // A race frame whose virtual screen is black, with nothing in the log; each case of a table
    // starts here afresh.
    void SetUp() override
    {
        ASSERT_GT(monitorWidth, GameState::virtualWidth) << "monitor 0 is smaller than the virtual screen";
        ResetGameStores();
        OpenVirtualScreen();
        game.screen = ScreenState::Race;
        BeginTextureMode(virtualScreen);
        ClearBackground(BLACK);
        EndTextureMode();
    }

    // The monitor's picture of the frame, as the frame loop draws it into the window.
    static Image MonitorPicture()
    {
        BeginTextureMode(monitor);
        DrawMonitorFrame();
        EndTextureMode();
        return ReadRenderTarget(monitor);
    }

    static inline int monitorWidth = 0;
    static inline int monitorHeight = 0;
    static inline RenderTexture2D monitor = {};
    static inline RenderTexture2D reference = {};
    static inline RenderTexture2D virtualReference = {};
    ScriptedInput input;
};

// One line per message in font size 16 from the monitor's left edge: the newest ends at the
// monitor's bottom edge, the older ones stack upwards, oldest on top.
TEST_F(MonitorOverlays, MessageLogEndsAtTheMonitorsBottomLeft)
{
    const int bottom = monitorHeight;
    const std::vector<std::vector<Text>> cases = {
        {{"checkpoint hit", 0, bottom - 16, 16}},
        {{"checkpoint hit", 0, bottom - 48, 16},
         {"lap finished", 0, bottom - 32, 16},
         {"Rendering error", 0, bottom - 16, 16}},
    };
    for (const std::vector<Text> &lines : cases)
    {
        SCOPED_TRACE(::testing::Message() << lines.size() << " lines");
        SetUp();
        for (const Text &line : lines)
        {
            PushMessage(line.text);
        }
        Image picture = MonitorPicture();
        Image expected = Expected(reference, lines);
        EXPECT_TRUE(SameRows(picture, expected, 0, monitorHeight));
        EXPECT_GT(WhiteCount(picture), 0);
        UnloadImage(expected);
        UnloadImage(picture);
    }
}

// The debug view names the circuit raced on a line of its own, below its numbers, which keep
// their places. The frame rate on the top line is left out: it is whatever the machine made it.
TEST_F(MonitorOverlays, DebugViewNamesTheCircuitBelowItsNumbers)
{
    Circuit figureEight = ShippedCircuit();
    figureEight.name = "figure8.tmx";
    for (const Circuit &circuit : {ShippedCircuit(), figureEight})
    {
        SCOPED_TRACE(circuit.name);
        SetUp();
        UseCircuit(circuit);
        game.debugView = true;
        game.truckPos = {-370.6f, 214.4f};
        // On the test display's 1024 x 768 monitor a virtual pixel is 4 x 3.2 monitor pixels.
        ASSERT_EQ(monitorWidth, 1024) << "the numbers below are worked out for the test display";
        ASSERT_EQ(monitorHeight, 768) << "the numbers below are worked out for the test display";
        input.mouse = {300.0f, 200.0f};
        Image picture = MonitorPicture();
        // The mouse on the monitor, then in the virtual screen (300 / 4, 200 / 3.2), then the truck,
        // each with six decimals; -370.6 and 214.4 are the floats nearest to them.
        Image expected = Expected(reference, {{"300.000000", 0, 16, 16, GREEN},
                                              {"200.000000", 0, 32, 16, GREEN},
                                              {"75.000000", 0, 48, 16, GREEN},
                                              {"62.500000", 0, 64, 16, GREEN},
                                              {"-370.600006", 0, 80, 16, GREEN},
                                              {"214.399994", 0, 96, 16, GREEN},
                                              {circuit.name, 0, 112, 16, GREEN}});
        EXPECT_TRUE(SameRows(picture, expected, 16, monitorHeight));
        UnloadImage(expected);
        UnloadImage(picture);
    }
}

// The lap counter is part of the virtual screen: "1/3" in font size 24 from (100, 20) there,
// stretched with the rest over the whole monitor, one virtual pixel to a block of monitor pixels.
TEST_F(MonitorOverlays, LapCounterIsStretchedWithTheVirtualScreen)
{
    game.lap = 1;
    BeginTextureMode(virtualScreen);
    ClearBackground(BLACK);
    DrawRaceHud();
    EndTextureMode();
    Image picture = MonitorPicture();

    // The monitor pixel whose centre falls on a virtual pixel shows that pixel.
    Image lapOnly = Expected(virtualReference, {{"1/3", 100, 20, 24}});
    ASSERT_GT(WhiteCount(lapOnly), 0);
    Image expected = GenImageColor(monitorWidth, monitorHeight, BLACK);
    for (int y = 0; y < monitorHeight; y++)
    {
        const int virtualY = static_cast<int>((y + 0.5) * GameState::virtualHeight / monitorHeight);
        for (int x = 0; x < monitorWidth; x++)
        {
            const int virtualX = static_cast<int>((x + 0.5) * GameState::virtualWidth / monitorWidth);
            ImageDrawPixel(&expected, x, y, PixelOf(lapOnly, virtualX, virtualY));
        }
    }
    // The race clock sits below the counter, from virtual row 60; the rows above it hold the
    // counter alone.
    const int clockTop = 60 * monitorHeight / GameState::virtualHeight;
    EXPECT_TRUE(SameRows(picture, expected, 0, clockTop));
    UnloadImage(expected);
    UnloadImage(lapOnly);
    UnloadImage(picture);
}
} // namespace
