/*
 * Asks the page's script for its origin in the web build; any other build gives an empty string.
 */
#include "shell/page_origin.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

namespace
{
// clang-format off
EM_JS(char *, PageOriginText, (), {
    const origin = (typeof location === 'object' && location.origin && location.origin !== 'null') ? location.origin : '';
    return stringToNewUTF8(origin);
});
// clang-format on
} // namespace

std::string PageOrigin()
{
    char *text = PageOriginText();
    std::string origin = text != nullptr ? text : "";
    // stringToNewUTF8 allocates the text with malloc, so it is freed once copied.
    free(text);
    return origin;
}
#else
std::string PageOrigin()
{
    return {};
}
#endif
