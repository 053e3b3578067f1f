/*
 * Checks the life of the global gameAudio record on a real audio device: filled by LoadAudio,
 * emptied by UnloadAudio, and still playable when the files are absent. The fixture opens the
 * device before each test and closes it afterwards, so a test has to call LoadAudio itself.
 */
#include <gtest/gtest.h>

#include "sprites/game_audio.h"
#include "sprites/sprite_fixtures.h"

namespace
{

// The test display has a sound server that plays in real time, so the audio device opens as it
// does for players.
class GameAudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetTraceLogLevel(LOG_WARNING);
        InitAudioDevice();
        if (!IsAudioDeviceReady())
        {
            GTEST_SKIP() << "no audio device: run the tests through scripts/with-display.sh";
        }
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a skip in SetUp, hence the check. Sounds are
        // unloaded before the device closes. A test may already have called UnloadAudio, so this
        // relies on a repeated call doing no harm.
        if (IsAudioDeviceReady())
        {
            UnloadAudio();
            CloseAudioDevice();
        }
    }
};

TEST_F(GameAudioTest, LoadsEverySoundAndBothMusicStreams)
{
    LoadAudio();
    EXPECT_TRUE(IsSoundValid(gameAudio.horn));
    EXPECT_TRUE(IsSoundValid(gameAudio.boost));
    EXPECT_TRUE(IsSoundValid(gameAudio.thud));
    EXPECT_TRUE(IsSoundValid(gameAudio.countBeep));
    EXPECT_TRUE(IsSoundValid(gameAudio.countGo));
    EXPECT_TRUE(IsMusicValid(gameAudio.menuMusic));
    EXPECT_TRUE(IsMusicValid(gameAudio.raceMusic));
    EXPECT_GT(gameAudio.horn.frameCount, 0u);
    EXPECT_GT(gameAudio.boost.frameCount, 0u);
    EXPECT_GT(gameAudio.thud.frameCount, 0u);
    EXPECT_GT(gameAudio.countBeep.frameCount, 0u);
    // Lengths are compared in sample frames, a coarse sign that no two files were mixed up.
    EXPECT_GT(gameAudio.countGo.frameCount, gameAudio.countBeep.frameCount);
    EXPECT_GT(gameAudio.menuMusic.frameCount, gameAudio.boost.frameCount);
    EXPECT_GT(gameAudio.raceMusic.frameCount, gameAudio.boost.frameCount);
    // The music loops when it reaches its end.
    EXPECT_TRUE(gameAudio.menuMusic.looping);
    EXPECT_TRUE(gameAudio.raceMusic.looping);
}

TEST_F(GameAudioTest, UnloadAudioLeavesASilentRecordThatCanBeUnloadedAgain)
{
    LoadAudio();
    // Starting and feeding the stream first means UnloadAudio has to release music that is in use,
    // not just loaded.
    PlayMusicStream(gameAudio.menuMusic);
    UpdateMusicStream(gameAudio.menuMusic);
    UnloadAudio();
    EXPECT_FALSE(IsSoundValid(gameAudio.horn));
    EXPECT_FALSE(IsSoundValid(gameAudio.boost));
    EXPECT_FALSE(IsSoundValid(gameAudio.thud));
    EXPECT_FALSE(IsSoundValid(gameAudio.countBeep));
    EXPECT_FALSE(IsSoundValid(gameAudio.countGo));
    EXPECT_FALSE(IsMusicValid(gameAudio.menuMusic));
    EXPECT_FALSE(IsMusicValid(gameAudio.raceMusic));
    // ctxData is the stream's decoder; a pointer left here would be released again by the next
    // UnloadAudio.
    EXPECT_EQ(gameAudio.menuMusic.ctxData, nullptr);
    EXPECT_EQ(gameAudio.raceMusic.ctxData, nullptr);
    // A second call finds nothing left to release (the sanitized build reports a double free).
    UnloadAudio();
    PlaySound(gameAudio.horn);
    EXPECT_FALSE(IsSoundPlaying(gameAudio.horn));
}

TEST_F(GameAudioTest, MissingFilesGiveSilentSoundsThatCanStillBePlayed)
{
    ScratchFolder folder("zorvants-no-sounds");
    // With an empty path, the next line would name assets in the current folder instead of the
    // scratch one.
    ASSERT_FALSE(folder.path.empty());
    std::filesystem::create_directory(folder.path / "assets");
    // Declared after folder, so it is destroyed first and the scratch folder outlives its use as
    // working directory.
    ScopedWorkingDirectory inside(folder.path);
    LoadAudio();
    EXPECT_FALSE(IsSoundValid(gameAudio.horn));
    EXPECT_FALSE(IsSoundValid(gameAudio.boost));
    EXPECT_FALSE(IsSoundValid(gameAudio.thud));
    EXPECT_FALSE(IsSoundValid(gameAudio.countBeep));
    EXPECT_FALSE(IsSoundValid(gameAudio.countGo));
    EXPECT_FALSE(IsMusicValid(gameAudio.menuMusic));
    EXPECT_FALSE(IsMusicValid(gameAudio.raceMusic));
    // The game plays them regardless; raylib must shrug that off.
    PlaySound(gameAudio.horn);
    PlayMusicStream(gameAudio.menuMusic);
    UpdateMusicStream(gameAudio.menuMusic);
    EXPECT_FALSE(IsSoundPlaying(gameAudio.horn));
}

} // namespace
