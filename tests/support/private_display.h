#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_folder.h"

// A display and a sound server of the test's own, as scripts/with-display.sh starts them: Xvfb
// of the given size with the openbox window manager, and PulseAudio whose only output is a null
// sink that plays in real time. A program started with Environment() shows and plays there
// alone, so tests that look at the whole screen or listen to everything played can run side by
// side. The script is stopped by its pid when the object goes, and it stops its servers.
struct PrivateDisplay
{
    ScratchFolder scratch{"zorvants-display"};
    pid_t pid = -1;           // scripts/with-display.sh
    std::string name;         // as DISPLAY names it
    std::string soundServer;  // as PULSE_SERVER names it
    std::string soundMonitor; // the source that carries everything played, for parec -d
    int width = 0;
    int height = 0;
    std::string error; // why it did not start

    // screen: width x height x depth, as Xvfb takes it ("1024x768x24").
    explicit PrivateDisplay(const std::string &screen);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    bool Ready() const;
    // The changes that send a program's window and sound here.
    std::vector<Variable> Environment() const;
};
