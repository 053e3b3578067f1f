#pragma once

#include <functional>
#include <sys/types.h>

#include "state/seam_guard.h"

// Test seam: the read(2) through which files are read, so a test can make a read fail part-way
// through a file, as a failing disk does with EIO. nullptr restores read(2).
using FileReadFunction = ssize_t (*)(int fd, void *buffer, size_t size);
void SetFileReadFunction(FileReadFunction read);

// Test seam: told each time a save or a read finds the save file locked by another program and
// waits for it, so a test can let go of its lock once a save is seen waiting instead of after a
// guess at how long that takes. An empty function tells no one.
SeamGuard SetLockWaitFunction(std::function<void()> waiting);
