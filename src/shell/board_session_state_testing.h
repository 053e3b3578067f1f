#pragma once

#include <chrono>

#include "state/seam_guard.h"

// Test seam: how long the session waits before it tries a board again after a failure, the
// first time and at most (doubling in between), so a test of a board that comes back need not
// wait the game's seconds.
SeamGuard SetBoardRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds most);
