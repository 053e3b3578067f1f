// What the player hears from the real game on the test display: the sound server's monitor is
// recorded while the game runs, and the recording is compared with the decoded asset files.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_executable.h"
#include "raylib.h"
#include "support/sound_match.h"
#include "support/sound_recorder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// The middle of the Play button on the virtual screen.
const Vector2 playButton = {70.0f, 55.0f};
// Quieter than this (40 dB below full scale) counts as silence; the music plays near 0.1.
const float audibleRms = 0.01f;
// One second of a track, as played, matches the decoded file at about 0.98 or more; a second
// of the other tune, made with the same instruments and chords, at up to about 0.5.
const float sameSound = 0.8f;
const float otherSound = 0.6f;

std::vector<float> Asset(const char *name)
{
    SetTraceLogLevel(LOG_WARNING);
    return LoadMatchSignal((fs::path(ZORVANTS_SOURCE_DIR) / "assets" / name).c_str());
}

// Seconds [from, to) of a recording at the rate used for matching.
std::vector<float> Stretch(const std::vector<float> &recording, float from, float to)
{
    const size_t begin = std::min(recording.size(), static_cast<size_t>(from * SoundRecorder::sampleRate));
    const size_t end = std::min(recording.size(), static_cast<size_t>(to * SoundRecorder::sampleRate));
    return ToMatchRate(std::vector<float>(recording.begin() + static_cast<long>(begin),
                                          recording.begin() + static_cast<long>(end)),
                       SoundRecorder::sampleRate);
}

// How closely a recording follows a track: the best match of its one-second stretches, one every
// half second, anywhere in the track. One clean second is enough, so a hiccup of the playback on
// a busy machine does not hide the right tune, while the wrong tune never matches a whole second.
float FollowsTrack(const std::vector<float> &recording, const std::vector<float> &track)
{
    float best = 0.0f;
    const float seconds = static_cast<float>(recording.size()) / SoundRecorder::sampleRate;
    for (float from = 0.0f; from + 1.0f <= seconds; from += 0.5f)
    {
        best = std::max(best, BestMatch(Stretch(recording, from, from + 1.0f), track));
    }
    return best;
}

// The quietest quarter second of a recording: music heard throughout keeps it above silence.
float QuietestQuarterSecond(const std::vector<float> &recording)
{
    const size_t window = SoundRecorder::sampleRate / 4;
    float quietest = (recording.size() < window) ? 0.0f : 1.0f;
    for (size_t begin = 0; begin + window <= recording.size(); begin += window)
    {
        quietest = std::min(quietest, Rms(recording, begin, window));
    }
    return quietest;
}

class GameSound : public GameExecutable
{
protected:
    Geometry display;

    void StartOnTitleScreen()
    {
        LinkAssets();
        Start();
        display = DisplayGeometry();
        ASSERT_GT(display.width, 0);
        ASSERT_EQ(WaitForFullScreenWindow(display).width, display.width) << "the game's window did not open";
        std::this_thread::sleep_for(500ms);
    }

    void StartRace()
    {
        StartOnTitleScreen();
        Click(display, playButton);
        // The change to the race takes half a second; what the title music had queued runs out
        // soon after.
        std::this_thread::sleep_for(1500ms);
    }

    // Starts recording and waits until sound reaches the recording.
    void StartRecording(SoundRecorder &recorder)
    {
        ASSERT_GT(recorder.pid, 0) << "no sound monitor: run the tests with scripts/with-display.sh";
        ASSERT_TRUE(recorder.WaitUntilRecording(5000ms)) << "nothing reached the recording";
    }
};

TEST_F(GameSound, TitleMusicIsHeardOnTheTitleScreen)
{
    StartOnTitleScreen();
    SoundRecorder recorder(folder / "recording.raw");
    StartRecording(recorder);
    std::this_thread::sleep_for(2500ms);
    const std::vector<float> recording = recorder.Stop();

    ASSERT_GE(recording.size(), 2u * SoundRecorder::sampleRate);
    EXPECT_GT(QuietestQuarterSecond(recording), audibleRms);
    EXPECT_GT(FollowsTrack(recording, Asset("menu.ogg")), sameSound);
    EXPECT_LT(FollowsTrack(recording, Asset("race1.ogg")), otherSound);
}

TEST_F(GameSound, RaceMusicReplacesTheTitleMusicAfterPlay)
{
    StartRace();
    SoundRecorder recorder(folder / "recording.raw");
    StartRecording(recorder);
    std::this_thread::sleep_for(2500ms);
    const std::vector<float> recording = recorder.Stop();

    ASSERT_GE(recording.size(), 2u * SoundRecorder::sampleRate);
    EXPECT_GT(QuietestQuarterSecond(recording), audibleRms);
    EXPECT_GT(FollowsTrack(recording, Asset("race1.ogg")), sameSound);
    // The title music is not left playing under it.
    EXPECT_LT(FollowsTrack(recording, Asset("menu.ogg")), otherSound);
}

TEST_F(GameSound, GSoundsTheHornOverTheRaceMusic)
{
    StartRace();
    SoundRecorder recorder(folder / "recording.raw");
    StartRecording(recorder);
    std::this_thread::sleep_for(1500ms);
    TapKey("g");
    std::this_thread::sleep_for(2000ms);
    const std::vector<float> recording = recorder.Stop();

    ASSERT_GE(recording.size(), 3u * SoundRecorder::sampleRate);
    // The whole horn, 0.8 seconds, against what was heard before G and after: the race music
    // alone matches it at about 0.05, the horn sounding over the music at about 0.8.
    const std::vector<float> horn = Asset("CarHorn.ogg");
    EXPECT_LT(BestMatch(horn, Stretch(recording, 0.0f, 1.2f)), 0.3f);
    EXPECT_GT(BestMatch(horn, Stretch(recording, 1.2f, 10.0f)), 0.5f);
}
} // namespace
