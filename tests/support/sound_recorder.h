#pragma once

#include <chrono>
#include <filesystem>
#include <sys/types.h>
#include <vector>

#include "support/child_process.h"

// Records everything a sound server plays (its monitor source) with parec into a scratch file.
// Whatever happens to the test, the recorder is stopped by its pid and the file removed when the
// object goes.
struct SoundRecorder
{
    static constexpr int sampleRate = 44100;

    std::filesystem::path file;
    pid_t pid = -1;

    // Starts recording at once the server that these changes to the environment name (PULSE_SERVER
    // and ZORVANTS_SOUND_MONITOR, as a private display gives them), or else the test's own; pid
    // stays -1 when there is no monitor to record.
    explicit SoundRecorder(const std::filesystem::path &scratchFile,
                           const std::vector<Variable> &soundServer = {});
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder &) = delete;
    SoundRecorder &operator=(const SoundRecorder &) = delete;

    // Waits until the file holds at least `samples` samples; false when they did not come in time.
    bool WaitUntilRecorded(size_t samples, std::chrono::milliseconds limit) const;
    // What has been recorded so far: both channels mixed, as samples from -1 to 1 at sampleRate.
    std::vector<float> Recorded() const;
    // Ends the recording (SIGINT, so parec writes out what it still holds) and returns all of it.
    std::vector<float> Stop();
};

// RMS level of samples [begin, begin + count), 0 for an empty range.
float Rms(const std::vector<float> &samples, size_t begin, size_t count);
