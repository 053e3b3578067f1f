#pragma once

#include <cstddef>
#include <cstdint>

// The entry of a fuzz target, as libFuzzer calls it once per input; the replay program calls
// the same function for each saved input. Returns 0; a finding crashes or aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
