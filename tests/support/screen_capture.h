#pragma once

#include <string>

#include "raylib.h"

// The whole of an X display as its server shows it, read over the test's own connection (no
// picture file is written or decoded); no data when it could not be read.
Image CaptureScreen(const std::string &display);
