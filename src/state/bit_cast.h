#pragma once

#include <bit>

// std::bit_cast, or the compiler's own where the standard library does not have it yet (the
// page's build).
template <class To, class From> constexpr To BitCast(const From &from) noexcept
{
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
#endif
}
