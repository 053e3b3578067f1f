#pragma once

#include "state/input_source.h"
#include "state/seam_guard.h"

// Test seam: scripted input in place of raylib's. A function left empty reads raylib's own; the
// guard gives all of raylib's input back.
SeamGuard SetInputSource(const InputSource &source);
