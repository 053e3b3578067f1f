/*
 * Runs parec as a child process that writes raw 16-bit stereo sound into a scratch file, and turns
 * that file into mono floats. The constructor picks the monitor and starts the child. Waiting and
 * reading look only at the file, so they can be used while parec is still writing. Stop and the
 * destructor end the child the same way, and a positive pid tells them there is one to end.
 */
#include "support/sound_recorder.h"

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "support/poll.h"

namespace
{
void EndRecorder(pid_t pid)
{
    // SIGINT lets parec finish its file. WNOHANG makes waitpid return 0 while the child still
    // runs, and its pid once it has ended and been reaped.
    kill(pid, SIGINT);
    if (!PollUntil(
            std::chrono::milliseconds(5000), [pid] { return waitpid(pid, nullptr, WNOHANG) == pid; },
            std::chrono::milliseconds(10)))
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}
} // namespace

SoundRecorder::SoundRecorder(const std::filesystem::path &scratchFile,
                             const std::vector<Variable> &soundServer)
    : file(scratchFile)
{
    const char *ownMonitor = std::getenv("ZORVANTS_SOUND_MONITOR");
    std::string monitor = (ownMonitor != nullptr) ? ownMonitor : "";
    // An entry in the list wins over the test's own environment, and a later entry over an earlier
    // one. An empty value there means no recording.
    for (const Variable &variable : soundServer)
    {
        if (variable.name == "ZORVANTS_SOUND_MONITOR")
        {
            monitor = variable.value;
        }
    }
    if (monitor.empty())
    {
        return;
    }
    ProgramStart start;
    // Short fragments, so the file follows the sound closely and little is held back.
    start.command = {"parec",          "-d",
                     monitor,          "--raw",
                     "--format=s16le", "--rate=" + std::to_string(sampleRate),
                     "--channels=2",   "--latency-msec=20"};
    start.environment = soundServer;
    start.outputFile = file.string();
    pid = StartProgram(start);
}

SoundRecorder::~SoundRecorder()
{
    if (pid > 0)
    {
        EndRecorder(pid);
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

bool SoundRecorder::WaitUntilRecorded(size_t samples, std::chrono::milliseconds limit) const
{
    // One sample is a frame of two channels, two bytes each: 44100 samples, a second of sound,
    // need 176400 bytes.
    const std::uintmax_t bytes = samples * 2 * sizeof(int16_t);
    return pid > 0 && PollUntil(
                          limit,
                          [&]
                          {
                              std::error_code missing;
                              // The error_code form makes a file that is not there yet a reason to
                              // try again, not an exception.
                              const std::uintmax_t size = std::filesystem::file_size(file, missing);
                              return !missing && size >= bytes;
                          },
                          std::chrono::milliseconds(10));
}

std::vector<float> SoundRecorder::Recorded() const
{
    std::vector<float> mixed;
    std::ifstream input(file, std::ios::binary);
    int16_t frame[2] = {0, 0};
    // A frame only partly written at the end of the file fails the read and is left out.
    while (input.read(reinterpret_cast<char *>(frame), sizeof(frame)))
    {
        // Averages the channels and scales them in one division: 16384 in both gives 0.5, -32768
        // in both gives -1.
        mixed.push_back((static_cast<float>(frame[0]) + static_cast<float>(frame[1])) / 65536.0f);
    }
    return mixed;
}

std::vector<float> SoundRecorder::Stop()
{
    if (pid > 0)
    {
        EndRecorder(pid);
        // Keeps a second Stop or the destructor from signalling a pid the system may have given to
        // another process.
        pid = -1;
    }
    return Recorded();
}

float Rms(const std::vector<float> &samples, size_t begin, size_t count)
{
    double sum = 0.0;
    size_t used = 0;
    // The range is cut at the last sample, and the mean covers only those used: begin 8 and count
    // 4 over 10 samples average two.
    for (size_t i = begin; i < samples.size() && i < begin + count; i++)
    {
        sum += static_cast<double>(samples[i]) * samples[i];
        used++;
    }
    return (used == 0) ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(used)));
}
