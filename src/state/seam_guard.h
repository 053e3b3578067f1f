#pragma once

// What the setter of a test seam hands back. While it lives, the seam keeps the replacement it
// was given; when it goes, the seam has its default again, however the test or block that held
// it ends. A test holds one for a test or a block, a tool for its whole run. Every seam setter
// is declared in a *_testing.h header, which no game code but the seam's own file includes.
struct [[nodiscard]] SeamGuard
{
    // Puts the seam's default back; nullptr once the guard has been moved from.
    void (*restoreDefault)() = nullptr;

    explicit SeamGuard(void (*restore)());
    SeamGuard(SeamGuard &&other) noexcept;
    // No assignment: in `guard = SetSeam(other)` the new replacement would be in place before the
    // old guard put the default back over it.
    SeamGuard &operator=(SeamGuard &&) = delete;
    SeamGuard(const SeamGuard &) = delete;
    SeamGuard &operator=(const SeamGuard &) = delete;
    ~SeamGuard();
};
