#pragma once

// Whether this program is built with an address sanitizer (GCC says so with a macro, clang
// through __has_feature). Such a program has reserved terabytes of address space for itself, so
// it cannot run under an address-space cap.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVANTS_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ZORVANTS_ADDRESS_SANITIZER)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
