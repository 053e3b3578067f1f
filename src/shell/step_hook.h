#pragma once

// Tells the step hook (step_hook_testing.h), if one is set, that a step of the start-up or a
// frame is done; nothing otherwise.
void StepDone(const char *step);
