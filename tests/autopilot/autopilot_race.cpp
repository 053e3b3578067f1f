#include "autopilot/autopilot_race.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "race/circuit.h"
#include "race/race_points.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "race/start_count.h"
#include "race/track_surface.h"
#include "shell/frame_drawing.h"
#include "shell/game_loading.h"
#include "shell/game_loop_testing.h"
#include "shell/monitor_point.h"
#include "state/message_log.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "tiled/map_model.h"
#include "tiled/tmx_reader.h"

namespace
{
// Keys for a heading off the wanted one by off degrees: steering when the turn left to make is
// more than half a frame's turn, full throttle unless the turn is sharp.
std::set<int> KeysFor(double off)
{
    const double speed = std::fabs(game.speed);
    const double ratio = std::min(1.0, speed / game.topSpeed);
    const double turnPerFrame = (8.0 * ratio + 2.0) * std::min(1.0, speed);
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
    return keys;
}

double DegreesOff(Vector2 from, Vector2 to)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double wanted = std::atan2(dy, dx) * 180.0 / PI;
    return std::remainder(wanted - game.heading, 360.0);
}

float Distance(Vector2 a, Vector2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Straight to the next checkpoint, as on a map of road alone.
std::set<int> TowardsTheCheckpoint()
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
    const double off = DegreesOff(game.truckPos, target);
    std::set<int> keys = KeysFor(off);
    const double dx = target.x - game.truckPos.x;
    const double dy = target.y - game.truckPos.y;
    if (std::fabs(off) < 10.0 && std::hypot(dx, dy) > 150.0)
    {
        keys.insert(KEY_LEFT_SHIFT);
    }
    return keys;
}

// The map's racing line, in race coordinates, closed from its last point to its first: the first
// polygon of the object group "racing line" with two points apart. Empty when the map has none.
std::vector<Vector2> RacingLine()
{
    for (const std::unique_ptr<RayTiled::LayerInfo> &layer : RayTiled::tiledMap.layers)
    {
        if (layer->type != RayTiled::LayerType::Object || layer->name != "racing line")
        {
            continue;
        }
        for (const std::unique_ptr<RayTiled::ObjectInfo> &object :
             static_cast<const RayTiled::ObjectLayer &>(*layer).objects)
        {
            const auto *polygon = dynamic_cast<const RayTiled::PolygonInfo *>(object.get());
            if (polygon == nullptr)
            {
                continue;
            }
            // Its corners, each apart from the one before, so every leg has a length.
            std::vector<Vector2> line;
            for (const Vector2 point : polygon->points)
            {
                const Vector2 corner = MapPointOf({polygon->x + point.x, polygon->y + point.y});
                if (line.empty() || Distance(corner, line.back()) > 0.0f)
                {
                    line.push_back(corner);
                }
            }
            if (line.size() > 1 && Distance(line.front(), line.back()) == 0.0f)
            {
                line.pop_back();
            }
            if (line.size() > 1)
            {
                return line;
            }
        }
    }
    return {};
}

// How far along the line its nearest point to the given one lies, from the line's first point.
float ProgressAlong(const std::vector<Vector2> &line, Vector2 point)
{
    float best = INFINITY;
    float progress = 0.0f;
    float start = 0.0f;
    for (size_t i = 0; i < line.size(); i++)
    {
        const Vector2 a = line[i];
        const Vector2 b = line[(i + 1) % line.size()];
        const float length = Distance(a, b);
        const float t = std::clamp(
            ((point.x - a.x) * (b.x - a.x) + (point.y - a.y) * (b.y - a.y)) / (length * length), 0.0f, 1.0f);
        const float distance = Distance(point, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        if (distance < best)
        {
            best = distance;
            progress = start + t * length;
        }
        start += length;
    }
    return progress;
}

// The point the given way along the line, round it as often as it takes.
Vector2 PointAlong(const std::vector<Vector2> &line, float along)
{
    for (;;)
    {
        for (size_t i = 0; i < line.size(); i++)
        {
            const Vector2 a = line[i];
            const Vector2 b = line[(i + 1) % line.size()];
            const float length = Distance(a, b);
            if (along <= length)
            {
                const float t = along / length;
                return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            }
            along -= length;
        }
    }
}

// How far ahead of the truck the line is aimed at: more at speed, so the truck swings into a bend
// early enough to turn it at its turning rate, and cuts the bend's corner by less than the road's
// half width.
constexpr float lookAhead = 40.0f;
constexpr float lookAheadPerSpeed = 4.0f;

// Along the line, aiming at a point a little ahead of the truck's middle, where the map reads its
// surface: the truck keeps to the road and off the walls beside it, and passes every checkpoint
// the line passes, in the line's order. It boosts whenever it points where it aims, bends
// included: at its turning rate it still turns them on the road.
std::set<int> AlongTheLine(const std::vector<Vector2> &line)
{
    const Vector2 middle = MapPointOf(TruckCentreMapPoint(game.truckPos, game.heading));
    const float ahead = lookAhead + lookAheadPerSpeed * std::fabs(game.speed);
    const Vector2 aim = PointAlong(line, ProgressAlong(line, middle) + ahead);
    const double off = DegreesOff(middle, aim);
    std::set<int> keys = KeysFor(off);
    if (std::fabs(off) < 10.0)
    {
        keys.insert(KEY_LEFT_SHIFT);
    }
    return keys;
}
} // namespace

std::set<int> AutopilotKeys()
{
    const std::vector<Vector2> line = RacingLine();
    return line.empty() ? TowardsTheCheckpoint() : AlongTheLine(line);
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
    // Drops messages left from before, so the result holds this frame's alone.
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
    // Counting starts at one frame, so the result is one frameTime more than the frames run here.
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
    offRoadFrames = 0;
    while (!game.transitionActive && raceFrames < frameLimit)
    {
        script.held = AutopilotKeys();
        for (const std::string &line : Frame())
        {
            log.push_back(line);
        }
        raceFrames++;
        const RayTiled::MapSurfaces &surfaces = RayTiled::tiledMap.surfaces;
        if (surfaces.Any() &&
            SurfaceUnderTruck(surfaces, game.truckPos, game.heading) != RayTiled::Surface::Road)
        {
            offRoadFrames++;
        }
    }
    return log;
}
