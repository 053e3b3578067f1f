/*
 * Calls the restore function once, from the guard that holds it last.
 */
#include "state/seam_guard.h"

#include <utility>

SeamGuard::SeamGuard(void (*restore)()) : restoreDefault(restore)
{
}

// Emptying the other guard keeps its destructor from restoring too early.
SeamGuard::SeamGuard(SeamGuard &&other) noexcept
    : restoreDefault(std::exchange(other.restoreDefault, nullptr))
{
}

SeamGuard::~SeamGuard()
{
    if (restoreDefault != nullptr)
    {
        restoreDefault();
    }
}
