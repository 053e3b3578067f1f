// Whole races through the real frame steps on the ground a map paints: a map without surfaces is
// driven frame for frame as before surfaces were read, and a circuit of grass costs the race more
// than a quarter of its time.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "autopilot/autopilot_race.h"
#include "race/race_state.h"
#include "save/ghost_file.h"
#include "shell/circuit_option.h"
#include "shell/frame_drawing.h"
#include "shell/game_loading.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "support/scratch_folder.h"
#include "support/text_file.h"
#include "tiled/map_model.h"

namespace
{
namespace fs = std::filesystem;

// 64-bit FNV-1a of every recorded frame's position and heading, bit for bit.
uint64_t FramesHash(const std::vector<GhostFrame> &frames)
{
    uint64_t hash = 14695981039346656037ULL;
    for (const GhostFrame &frame : frames)
    {
        for (const float value : {frame.x, frame.y, frame.heading})
        {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof(bits));
            for (int shift = 0; shift < 32; shift += 8)
            {
                hash ^= static_cast<uint8_t>(bits >> shift);
                hash *= 1099511628211ULL;
            }
        }
    }
    return hash;
}

class SurfaceAutopilotTest : public AutopilotRaceTest
{
protected:
    // A copy of the figure eight beside its tilesets, with the map properties given.
    fs::path FigureEightWith(const std::string &properties)
    {
        const fs::path source = fs::path(ZORVANTS_SOURCE_DIR) / "assets/circuits";
        for (const char *file : {"road.tsx", "map_road.png", "map_markers.png"})
        {
            fs::copy_file(source / file, scratch.path / file, fs::copy_options::overwrite_existing);
        }
        std::string map = ReadWholeFile(source / "figure8.tmx");
        const std::string before = "<property name=\"name\"";
        const size_t at = map.find(before);
        EXPECT_NE(at, std::string::npos);
        map.insert(at, properties);
        const fs::path path = scratch.path / "painted.tmx";
        std::ofstream(path, std::ios::binary) << map;
        return path;
    }

    // A copy of SAND TRAP beside its tileset, its racing line through the given points.
    fs::path SandTrapAlong(const std::string &points)
    {
        const fs::path source = fs::path(ZORVANTS_SOURCE_DIR) / "assets/circuits";
        for (const char *file : {"kit.tsx", "kit.png"})
        {
            fs::copy_file(source / file, scratch.path / file, fs::copy_options::overwrite_existing);
        }
        std::string map = ReadWholeFile(source / "sandtrap.tmx");
        const std::string before = "<polygon points=\"";
        const size_t from = map.find(before);
        EXPECT_NE(from, std::string::npos);
        const size_t to = map.find('"', from + before.size());
        map.replace(from + before.size(), to - from - before.size(), points);
        const fs::path path = scratch.path / "cut.tmx";
        std::ofstream(path, std::ios::binary) << map;
        return path;
    }

    // Races the circuit of the map (the shipped one for none) from the title screen; the number
    // of race frames, with the recorded frames' hash.
    int Race(const std::string &mapPath, uint64_t &hash)
    {
        ResetGameStores();
        OpenVirtualScreen();
        EXPECT_TRUE(LoadGame());
        FinishLoading();
        if (!mapPath.empty())
        {
            std::string refused;
            EXPECT_TRUE(ChooseCircuit(mapPath, refused)) << refused;
            LoadCircuitMap();
        }
        ClickPlay();
        RunWhileOn(ScreenState::Title, 1.0f);
        EXPECT_EQ(game.screen, ScreenState::Race);
        int raceFrames = 0;
        DriveRace(raceFrames);
        EXPECT_TRUE(game.transitionActive) << mapPath << ": the autopilot got lost at (" << game.truckPos.x
                                           << ", " << game.truckPos.y << ") on lap " << game.lap;
        hash = FramesHash(race.record.frames);
        return raceFrames;
    }

    ScratchFolder scratch{"zorvants-surfaces"};
};

TEST_F(SurfaceAutopilotTest, AMapWithoutSurfacesIsDrivenFrameForFrameAsBefore)
{
    ASSERT_FALSE(scratch.path.empty());
    struct Case
    {
        const char *name;
        std::string map;
        // What the race came to before the game read surfaces, since the start count (whose GO
        // starts the frame counter's cycle, so the race is driven in the same steps however it
        // was reached).
        int frames;
        uint64_t hash;
    };
    const std::vector<Case> cases = {
        {"LONG HAUL", "", 1570, 0xc41810afa673956cULL},
        {"FIGURE EIGHT", "assets/circuits/figure8.tmx", 1682, 0xb25cce6267bc0378ULL},
        // Road declared everywhere, and walls outside the map, where the autopilot never drives:
        // the surfaces are looked up every frame and change nothing.
        {"FIGURE EIGHT on declared road, walled in",
         FigureEightWith(
             "<property name=\"surface\" value=\"road\"/><property name=\"outside\" value=\"wall\"/>")
             .string(),
         1682, 0xb25cce6267bc0378ULL},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        uint64_t hash = 0;
        const int frames = Race(c.map, hash);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(hash, c.hash);
    }
}

// The autopilot drives the figure eight's line on grass, and on sand: both cost the race more
// than a quarter of its time on road.
TEST_F(SurfaceAutopilotTest, GrassAndSandCostARaceMoreThanAQuarterOfItsTime)
{
    ASSERT_FALSE(scratch.path.empty());
    uint64_t hash = 0;
    const int road = Race("assets/circuits/figure8.tmx", hash);
    int previous = road;
    for (const char *surface : {"grass", "sand"})
    {
        SCOPED_TRACE(surface);
        const int frames = Race(
            FigureEightWith("<property name=\"surface\" value=\"" + std::string(surface) + "\"/>").string(),
            hash);
        RecordProperty(std::string(surface) + "Frames", frames);
        EXPECT_GE(frames * 4, road * 5) << frames << " frames against " << road << " on road";
        EXPECT_GT(frames, previous);
        previous = frames;
    }
}

// SAND TRAP raced along its road, and along a line that cuts every bend between two checkpoints
// straight across the grass, from two cells past one checkpoint to two cells before the next (all
// but the head of the walled inlet, where the line keeps to the road round the wall): the road is
// the quicker way, though the cut is the shorter.
TEST_F(SurfaceAutopilotTest, OnSandTrapACutAcrossTheGrassCostsMoreThanTheRoad)
{
    ASSERT_FALSE(scratch.path.empty());
    uint64_t hash = 0;
    const int road = Race("assets/circuits/sandtrap.tmx", hash);
    // From past the finish, from the road's first bend as the map's own line is given.
    const int cut = Race(SandTrapAlong("160,0 752,192 752,256 656,448 592,448 512,320 512,144 368,144 "
                                       "368,320 208,448 144,448 0,256 0,192 96,0")
                             .string(),
                         hash);
    RecordProperty("roadFrames", road);
    RecordProperty("cutFrames", cut);
    std::printf("SAND TRAP: %.2f s on the road, %.2f s cutting across the grass\n", double(road * frameTime),
                double(cut * frameTime));
    EXPECT_GT(cut, road);
    // Every checkpoint was taken on the way: one missed would have cost a lap more.
    EXPECT_LT(cut * 4, road * 5);
}

} // namespace
