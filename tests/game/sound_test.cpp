// What the player hears from the real game on the test display: the sound server's monitor is
// recorded while the game runs, and the recording is compared with the decoded asset files.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_executable.h"
#include "raylib.h"
#include "support/poll.h"
#include "support/sound_match.h"
#include "support/sound_recorder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// Quieter than this (40 dB below full scale) counts as silence; the music plays near 0.1.
const float audibleRms = 0.01f;
// One second of a track, as played, matches the decoded file at about 0.98 or more; a second
// of the other tune, made with the same instruments and chords, at up to about 0.5.
const float sameSound = 0.8f;
const float otherSound = 0.6f;
const size_t second = SoundRecorder::sampleRate;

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

// The samples of a recording from `from` on.
std::vector<float> After(const std::vector<float> &recording, size_t from)
{
    return std::vector<float>(recording.begin() + static_cast<long>(std::min(from, recording.size())),
                              recording.end());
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

// The tests start what they listen to, wait until the recording shows that it plays, and then
// examine what follows; the recording, not the clock, says when enough has been heard.
class GameSound : public GameExecutable
{
protected:
    void StartOnTitleScreen()
    {
        LinkAssets();
        Start();
        Image title = WaitForTitleScreen();
        ASSERT_NE(title.data, nullptr);
        UnloadImage(title);
    }

    void StartRace()
    {
        LinkAssets();
        ASSERT_TRUE(StartAndRace());
    }

    // Starts recording and waits until sound data reaches the recording.
    void StartRecording(SoundRecorder &recorder)
    {
        ASSERT_GT(recorder.pid, 0) << "no sound monitor on the game's display";
        ASSERT_TRUE(recorder.WaitUntilRecorded(1, 5000ms)) << "nothing reached the recording";
    }

    // Waits until the check holds for the latest `window` samples of the recording and returns
    // where the recording ends at that moment; 0 when it never held within thirty seconds, which
    // a sanitized game on a busy machine may need to reach its music.
    size_t WaitUntilHeard(const SoundRecorder &recorder, size_t window,
                          const std::function<bool(const std::vector<float> &)> &heard)
    {
        size_t end = 0;
        const bool held = PollUntil(
            30s,
            [&]
            {
                const std::vector<float> recording = recorder.Recorded();
                if (recording.size() < window)
                {
                    return false;
                }
                end = recording.size();
                return heard(
                    std::vector<float>(recording.end() - static_cast<long>(window), recording.end()));
            },
            100ms);
        return held ? end : 0;
    }

    // Waits until the latest second of the recording follows the track; as WaitUntilHeard.
    size_t WaitUntilMusic(const SoundRecorder &recorder, const std::vector<float> &track)
    {
        return WaitUntilHeard(recorder, second,
                              [&](const std::vector<float> &latest)
                              { return FollowsTrack(latest, track) > sameSound; });
    }

    // Waits until `length` samples have been recorded from `from` on and returns them.
    std::vector<float> RecordedFrom(const SoundRecorder &recorder, size_t from, size_t length)
    {
        EXPECT_TRUE(recorder.WaitUntilRecorded(from + length, 10s)) << "the recording stalled";
        std::vector<float> recording = After(recorder.Recorded(), from);
        recording.resize(std::min(recording.size(), length));
        return recording;
    }
};

// Each screen plays its own music and nothing else: the title its menu tune, the race after Play
// its race tune, with the title's no longer under it.
struct ScreenMusic
{
    const char *name;
    bool race;
    const char *track;
    const char *otherTrack;
};

void PrintTo(const ScreenMusic &c, std::ostream *out)
{
    *out << c.name;
}

class ScreenMusicTest : public GameSound, public ::testing::WithParamInterface<ScreenMusic>
{
};

TEST_P(ScreenMusicTest, EachScreenPlaysItsOwnMusicAlone)
{
    const ScreenMusic &c = GetParam();
    if (c.race)
    {
        StartRace();
    }
    else
    {
        StartOnTitleScreen();
    }
    SoundRecorder recorder(folder / "recording.raw", game.DisplayEnvironment());
    StartRecording(recorder);
    // What the title music had queued plays out after the change to the race; what is examined
    // starts once a whole second follows the screen's own music.
    const std::vector<float> music = Asset(c.track);
    const size_t from = WaitUntilMusic(recorder, music);
    ASSERT_GT(from, 0u) << "no " << c.track << " within thirty seconds of the screen";
    const std::vector<float> recording = RecordedFrom(recorder, from, 5 * second / 2);

    ASSERT_GE(recording.size(), 2 * second);
    EXPECT_GT(QuietestQuarterSecond(recording), audibleRms);
    EXPECT_GT(FollowsTrack(recording, music), sameSound);
    EXPECT_LT(FollowsTrack(recording, Asset(c.otherTrack)), otherSound);
}

INSTANTIATE_TEST_SUITE_P(GameSound, ScreenMusicTest,
                         ::testing::Values(ScreenMusic{"Title", false, "menu.ogg", "race1.ogg"},
                                           ScreenMusic{"RaceAfterPlay", true, "race1.ogg", "menu.ogg"}),
                         [](const ::testing::TestParamInfo<ScreenMusic> &info) { return info.param.name; });

TEST_F(GameSound, GSoundsTheHornOverTheRaceMusic)
{
    StartRace();
    SoundRecorder recorder(folder / "recording.raw", game.DisplayEnvironment());
    StartRecording(recorder);
    const std::vector<float> raceMusic = Asset("race1.ogg");
    const size_t from = WaitUntilMusic(recorder, raceMusic);
    ASSERT_GT(from, 0u) << "no race music within thirty seconds of the race";
    // Once the race music plays alone: 1.2 seconds of it, then G, then two seconds more.
    const size_t before = 6 * second / 5;
    ASSERT_TRUE(recorder.WaitUntilRecorded(from + before, 10s)) << "the recording stalled";
    TapKey("g");
    const size_t pressed = recorder.Recorded().size() - from;
    const std::vector<float> recording = RecordedFrom(recorder, from, pressed + 2 * second);

    ASSERT_GE(recording.size(), 3 * second);
    // The whole horn, 0.8 seconds, against what was heard before G and after: the race music
    // alone matches it at about 0.05, the horn sounding over the music at about 0.8.
    const std::vector<float> horn = Asset("CarHorn.ogg");
    EXPECT_LT(BestMatch(horn, Stretch(recording, 0.0f, 1.2f)), 0.3f);
    EXPECT_GT(BestMatch(horn, Stretch(recording, 1.2f, 10.0f)), 0.5f);
}
} // namespace
