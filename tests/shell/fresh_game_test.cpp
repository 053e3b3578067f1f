// What every test starts from: the stores of the game as before start-up, and the seams with
// their defaults. Tests of one folder share a program, so whatever a test leaves behind that
// the reset misses reaches the tests after it.
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/circuit.h"
#include "race/noise_ground.h"
#include "race/noise_ground_testing.h"
#include "race/race_rules.h"
#include "race/race_state.h"
#include "raylib.h"
#include "save/circuit_records.h"
#include "shell/frame_drawing.h"
#include "shell/game_loading.h"
#include "shell/game_loop_testing.h"
#include "shell/step_hook_testing.h"
#include "shell/title_picture_testing.h"
#include "sprites/game_audio.h"
#include "sprites/game_audio_testing.h"
#include "sprites/sprite_registry.h"
#include "sprites/sprite_registry_testing.h"
#include "state/game_state.h"
#include "state/input_source_testing.h"
#include "state/message_log.h"
#include "state/screen_scale.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "support/scratch_folder.h"
#include "tiled/map_model.h"
#include "tiled/map_model_testing.h"
#include "tiled/map_renderer.h"
#include "tiled/map_renderer_testing.h"
#include "tiled/tmx_reader.h"
#include "tiled/tmx_reader_testing.h"

namespace
{
constexpr TitleLook plainLook = {false, false};

std::vector<std::string> steps;

void RecordStep(const char *step)
{
    steps.push_back(step);
}

TEST(FreshGame, EveryStoreTheGameChangesIsAsBeforeStartUpAgain)
{
    EnsureGlContext();
    // Start-up, a frame of the title, a race under way on another circuit.
    OpenVirtualScreen();
    ASSERT_TRUE(LoadGame());
    for (int picture = 0; picture < 4; picture++)
    {
        PrepareTitlePictures();
    }
    ASSERT_TRUE(TitlePictureIsCurrent(plainLook));
    GenerateNoiseGrid(raceGround);
    ASSERT_TRUE(RayTiled::LoadMap(&game.camera));
    Circuit other = ShippedCircuit();
    other.name = "other.tmx";
    UseCircuit(other);
    StartRace();
    game.screen = ScreenState::Race;
    game.truckPos = {-300.0f, 180.0f};
    game.bestScore = 40500;
    PushMessage("checkpoint hit");
    SetDisplayArea(DisplayArea::Window);
    ASSERT_FALSE(spriteRegistry.empty());
    ASSERT_TRUE(IsMusicValid(gameAudio.menuMusic));
    ASSERT_FALSE(checkpoints.empty());

    ResetGameStores();

    EXPECT_EQ(game.screen, ScreenState::Title);
    EXPECT_EQ(game.truckPos.x, 0.0f);
    EXPECT_EQ(game.bestScore, 0);
    EXPECT_EQ(raceKeys.score, "score");
    EXPECT_TRUE(messageLog.lines.empty());
    EXPECT_EQ(CurrentDisplayArea(), DisplayArea::Monitor);
    EXPECT_TRUE(spriteRegistry.empty());
    EXPECT_TRUE(spriteTiles.empty());
    EXPECT_FALSE(IsMusicValid(gameAudio.menuMusic));
    EXPECT_TRUE(RayTiled::tiledMap.layers.empty());
    EXPECT_TRUE(RayTiled::tiledMap.tilesets.empty());
    EXPECT_EQ(RayTiled::mapCamera, nullptr);
    EXPECT_TRUE(checkpoints.empty());
    EXPECT_EQ(race.circuit.name, "map1.tmx");
    EXPECT_EQ(raceGround.seed, -1412567296);
    EXPECT_EQ(raceGround.shades, NoiseGrid{}.shades);
    EXPECT_EQ(virtualScreen.id, 0u);
    EXPECT_FALSE(TitlePictureIsCurrent(plainLook));

    // Nothing is left for the race to load: the next frame is a frame and nothing more.
    OpenVirtualScreen();
    const SeamGuard recorded = SetStepHook(RecordStep);
    steps.clear();
    RunFrame();
    EXPECT_EQ(steps, std::vector<std::string>{"frame"});
}

// Which seams the game went through while they were replaced.
std::set<std::string> seamsCalled;

// Each replacement notes its seam and does what the default would, so the game runs as usual.
std::vector<SeamGuard> ReplaceEverySeam()
{
    std::vector<SeamGuard> guards;
    InputSource input;
    input.isWindowFocused = []
    {
        seamsCalled.insert("input");
        return IsWindowFocused();
    };
    guards.push_back(SetInputSource(input));
    guards.push_back(SetSpriteLoader(
        [](SpriteId id)
        {
            seamsCalled.insert("sprite loader");
            LoadSprite(id);
        }));
    guards.push_back(SetSoundPlayer({[](Sound sound)
                                     {
                                         seamsCalled.insert("sound player");
                                         PlaySound(sound);
                                     },
                                     nullptr}));
    guards.push_back(SetMusicPlayer({[](Music music)
                                     {
                                         seamsCalled.insert("music player");
                                         PlayMusicStream(music);
                                     },
                                     nullptr, nullptr}));
    guards.push_back(RayTiled::SetFileTextReader(
        [](const std::string &path, std::string &text)
        {
            seamsCalled.insert("file text reader");
            std::ifstream file(path, std::ios::binary);
            std::ostringstream read;
            read << file.rdbuf();
            text = read.str();
            return file.is_open();
        }));
    guards.push_back(RayTiled::SetTextureLoader(
        [](const std::string &path)
        {
            seamsCalled.insert("texture loader");
            return LoadTexture(path.c_str());
        }));
    guards.push_back(RayTiled::SetMapMessageFunction(
        [](const std::string &text)
        {
            seamsCalled.insert("map messages");
            PushMessage(text);
        }));
    guards.push_back(RayTiled::SetTextureUnloader(
        [](Texture2D texture)
        {
            seamsCalled.insert("texture unloader");
            UnloadTexture(texture);
        }));
    guards.push_back(RayTiled::SetTileDrawFunction(
        [](Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin, float rotation, Color tint)
        {
            seamsCalled.insert("tile draw");
            DrawTexturePro(texture, source, dest, origin, rotation, tint);
        }));
    guards.push_back(SetGroundCoverTest(
        [](Rectangle area)
        {
            seamsCalled.insert("ground cover test");
            return RayTiled::MapCoversOpaquely(area);
        }));
    guards.push_back(SetStepHook([](const char *) { seamsCalled.insert("step hook"); }));
    return guards;
}

const std::set<std::string> everySeam = {
    "input",          "sprite loader", "sound player",     "music player", "file text reader",
    "texture loader", "map messages",  "texture unloader", "tile draw",    "ground cover test",
    "step hook",
};

// The game's steps that go through the seams: start-up, a title frame and the race's loading
// after it, race frames, a sound, the map released, and a map whose layer holds a cell more
// than it declares, which the reader tells about.
void PlayThroughTheSeams()
{
    const ScratchFolder scratch("zorvants-fresh-game");
    ASSERT_FALSE(scratch.path.empty());
    const std::string overfull = (scratch.path / "overfull.tmx").string();
    std::ofstream(overfull) << "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"16\" "
                               "tileheight=\"16\"><layer id=\"1\" name=\"road\" width=\"1\" height=\"1\">"
                               "<data encoding=\"csv\">1,2</data></layer></map>";
    ResetGameStores();
    seamsCalled.clear();
    OpenVirtualScreen();
    ASSERT_TRUE(LoadGame());
    RunFrame();
    game.screen = ScreenState::Race;
    StartRace();
    game.truckPos = race.circuit.start;
    RunFrame();
    RunFrame();
    PlayGameSound(gameAudio.horn);
    RayTiled::UnloadMap();
    RayTiled::LoadMapFrom(&game.camera, overfull);
}

TEST(FreshGame, EachSeamHasItsDefaultBackWhenItsGuardGoes)
{
    EnsureGlContext();
    {
        const std::vector<SeamGuard> guards = ReplaceEverySeam();
        PlayThroughTheSeams();
        ASSERT_EQ(seamsCalled, everySeam) << "the steps no longer go through every seam";
    }
    PlayThroughTheSeams();
    EXPECT_EQ(seamsCalled, std::set<std::string>{});
}

TEST(FreshGame, RestoreSeamsGivesEachSeamItsDefaultWhateverGuardWasLost)
{
    EnsureGlContext();
    // Guards kept past the test that made them, as a careless test could.
    static std::vector<SeamGuard> lost;
    lost.clear();
    lost = ReplaceEverySeam();
    PlayThroughTheSeams();
    ASSERT_EQ(seamsCalled, everySeam) << "the steps no longer go through every seam";

    RestoreSeams();
    PlayThroughTheSeams();
    EXPECT_EQ(seamsCalled, std::set<std::string>{});
}
} // namespace
