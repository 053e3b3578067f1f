#include "autopilot/autopilot_race.h"

#include <cmath>
#include <filesystem>

#include "race/circuit.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/start_count.h"
#include "shell/frame_drawing.h"
#include "shell/game_loading.h"
#include "shell/game_loop_testing.h"
#include "shell/monitor_point.h"
#include "state/message_log.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "tiled/map_model.h"
#include "tiled/tmx_reader.h"

std::set<int> AutopilotKeys()
{
    const Vector2 finish = race.circuit.finish;
    Vector2 target = finish;
    for (const Checkpoint &checkpoint : checkpoints)
    {
        const bool onFinish = checkpoint.x == finish.x && checkpoint.y == finish.y;
        if (!checkpoint.hit && !onFinish)
        {
            target = {checkpoint.x, checkpoint.y};
            break;
        }
    }
    double dx = target.x - game.truckPos.x;
    double dy = target.y - game.truckPos.y;
    double wanted = std::atan2(dy, dx) * 180.0 / PI;
    double off = std::remainder(wanted - game.heading, 360.0);
    double speed = std::fabs(game.speed);
    double ratio = std::min(1.0, speed / game.topSpeed);
    double turnPerFrame = (8.0 * ratio + 2.0) * std::min(1.0, speed);

    std::set<int> keys;
    if (off > turnPerFrame / 2.0)
    {
        keys.insert(KEY_D);
    }
    else if (off < -turnPerFrame / 2.0)
    {
        keys.insert(KEY_A);
    }
    if (std::fabs(off) < 45.0 || speed < 2.0)
    {
        keys.insert(KEY_W);
    }
    if (std::fabs(off) < 10.0 && std::hypot(dx, dy) > 150.0)
    {
        keys.insert(KEY_LEFT_SHIFT);
    }
    return keys;
}

void AutopilotRaceTest::SetUpTestSuite()
{
    std::filesystem::current_path(ZORVANTS_SOURCE_DIR);
    EnsureGlContext();
    if (!IsAudioDeviceReady())
    {
        InitAudioDevice();
    }
}

void AutopilotRaceTest::SetUp()
{
    OpenVirtualScreen();
    ASSERT_TRUE(LoadGame());
    FinishLoading();
}

void AutopilotRaceTest::LoadCircuitMap()
{
    RayTiled::UnloadMap();
    RayTiled::LoadMapFrom(&game.camera, race.circuit.mapPath);
}

std::vector<std::string> AutopilotRaceTest::Frame()
{
    TakeMessages();
    RunFrame();
    script.EndFrame();
    return TakeMessages();
}

void AutopilotRaceTest::ClickPlay()
{
    script.frameTime = frameTime;
    script.focused = true;
    // The pointer rests on Play for a frame, so the next frame's hover test sees it, then clicks.
    script.mouse = MonitorPoint({60.0f, 53.0f});
    Frame();
    script.buttonsPressed = {MOUSE_BUTTON_LEFT};
    Frame();
    script.buttonsPressed.clear();
}

float AutopilotRaceTest::RunWhileOn(ScreenState screen, float limit)
{
    float time = frameTime;
    while (game.screen == screen && time < limit)
    {
        Frame();
        time += frameTime;
    }
    return time;
}

int AutopilotRaceTest::RunStartCount()
{
    int frames = 0;
    while (game.startCountFrames < countHeldFrames && frames < 2 * GameState::startCountLength)
    {
        script.held = AutopilotKeys();
        EXPECT_TRUE(Frame().empty()) << "count frame " << frames;
        frames++;
        EXPECT_EQ(game.truckPos.x, race.circuit.start.x) << "count frame " << frames;
        EXPECT_EQ(game.truckPos.y, race.circuit.start.y) << "count frame " << frames;
        EXPECT_EQ(game.raceFrames, 0) << "count frame " << frames;
    }
    return frames;
}

std::vector<std::string> AutopilotRaceTest::DriveRace(int &raceFrames)
{
    std::vector<std::string> log;
    EXPECT_EQ(RunStartCount(), countHeldFrames);
    raceFrames = 0;
    while (!game.transitionActive && raceFrames < frameLimit)
    {
        script.held = AutopilotKeys();
        for (const std::string &line : Frame())
        {
            log.push_back(line);
        }
        raceFrames++;
    }
    return log;
}
