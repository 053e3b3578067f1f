#include "support/private_display.h"

#include <csignal>
#include <cstdio>
#include <fstream>

#include "support/poll.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// Runs inside the display script: tells the test where the display and the sound server are,
// written to a side file first so the test never reads half of it, then waits to be stopped.
const char *const reporter = R"(printf '%s\n%s\n%s\n' "$DISPLAY" "$PULSE_SERVER" "$ZORVANTS_SOUND_MONITOR" \
    >"$0.part" && mv "$0.part" "$0" && exec sleep infinity)";

std::string ReadText(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
} // namespace

PrivateDisplay::PrivateDisplay(const std::string &screen)
{
    if (std::sscanf(screen.c_str(), "%dx%d", &width, &height) != 2 || scratch.path.empty())
    {
        error = "no scratch folder, or a screen that is not WIDTHxHEIGHTxDEPTH: " + screen;
        return;
    }
    const fs::path info = scratch.path / "display";
    const fs::path log = scratch.path / "display.log";
    ProgramStart start;
    start.command = {ZORVANTS_SOURCE_DIR "/scripts/with-display.sh", "/bin/sh", "-c", reporter,
                     info.string()};
    start.environment = {{"ZORVANTS_SCREEN", screen}};
    start.outputFile = "/dev/null";
    start.errorFile = log.string();
    // The script's own trap stops its servers; SIGKILL would leave that to its watchdog.
    start.signalOnTestEnd = SIGTERM;
    pid = StartProgram(start);
    if (pid < 0)
    {
        error = "the display script could not be started";
        return;
    }
    // Starting servers is slow on a busy machine; the script itself gives up within a minute.
    const bool reported = PollUntil(
        90s,
        [&]
        {
            if (fs::exists(info))
            {
                return true;
            }
            if (WaitForProgram(pid, 0ms) != -1)
            {
                pid = -1;
                return true;
            }
            return false;
        },
        20ms);
    if (pid < 0 || !reported)
    {
        error = "the display did not start:\n" + ReadText(log);
        return;
    }
    std::ifstream lines(info);
    std::getline(lines, name);
    std::getline(lines, soundServer);
    std::getline(lines, soundMonitor);
}

PrivateDisplay::~PrivateDisplay()
{
    StopProgram(pid, SIGTERM, 20s);
}

bool PrivateDisplay::Ready() const
{
    return pid > 0 && !name.empty();
}

std::vector<Variable> PrivateDisplay::Environment() const
{
    return {{"DISPLAY", name},
            {"WAYLAND_DISPLAY", ""},
            {"PULSE_SERVER", soundServer},
            {"ZORVANTS_SOUND_MONITOR", soundMonitor}};
}
