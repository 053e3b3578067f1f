/*
 * Passes the name of each finished step to one replaceable callback, which the returned guard
 * clears.
 */
#include "shell/step_hook.h"
#include "shell/step_hook_testing.h"

namespace
{
StepHook stepHook = nullptr;
} // namespace

void StepDone(const char *step)
{
    if (stepHook != nullptr)
    {
        stepHook(step);
    }
}

SeamGuard SetStepHook(StepHook hook)
{
    stepHook = hook;
    return SeamGuard([] { stepHook = nullptr; });
}
