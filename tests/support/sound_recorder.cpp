#include "support/sound_recorder.h"

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "support/poll.h"

namespace
{
void EndRecorder(pid_t pid)
{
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

SoundRecorder::SoundRecorder(const std::filesystem::path &scratchFile) : file(scratchFile)
{
    const char *monitor = std::getenv("ZORVANTS_SOUND_MONITOR");
    if (monitor == nullptr)
    {
        return;
    }
    const std::string rate = "--rate=" + std::to_string(sampleRate);
    pid = fork();
    if (pid == 0)
    {
        const int output = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (output < 0 || dup2(output, STDOUT_FILENO) < 0)
        {
            _exit(127);
        }
        close(output);
        // Short fragments, so the file follows the sound closely and little is held back.
        execlp("parec", "parec", "-d", monitor, "--raw", "--format=s16le", rate.c_str(), "--channels=2",
               "--latency-msec=20", static_cast<char *>(nullptr));
        _exit(127);
    }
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
    const std::uintmax_t bytes = samples * 2 * sizeof(int16_t);
    return pid > 0 && PollUntil(
                          limit,
                          [&]
                          {
                              std::error_code missing;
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
    while (input.read(reinterpret_cast<char *>(frame), sizeof(frame)))
    {
        mixed.push_back((static_cast<float>(frame[0]) + static_cast<float>(frame[1])) / 65536.0f);
    }
    return mixed;
}

std::vector<float> SoundRecorder::Stop()
{
    if (pid > 0)
    {
        EndRecorder(pid);
        pid = -1;
    }
    return Recorded();
}

float Rms(const std::vector<float> &samples, size_t begin, size_t count)
{
    double sum = 0.0;
    size_t used = 0;
    for (size_t i = begin; i < samples.size() && i < begin + count; i++)
    {
        sum += static_cast<double>(samples[i]) * samples[i];
        used++;
    }
    return (used == 0) ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(used)));
}
