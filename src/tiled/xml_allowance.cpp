#include "tiled/xml_allowance.h"

#include <cstdlib>

namespace RayTiled
{

namespace
{

// The parse under way on this thread, if any; memory the parser asks for at other times (when a
// document is reset or destroyed it only gives back) is not counted.
struct Allowance
{
    size_t left = 0;
    size_t used = 0;
    bool refused = false;
};
thread_local Allowance *current = nullptr;

void *AllocateWithinAllowance(size_t size)
{
    if (current != nullptr)
    {
        if (size > current->left)
        {
            current->refused = true;
            return nullptr;
        }
        current->left -= size;
        current->used += size;
    }
    return std::malloc(size);
}

void InstallCounter()
{
    // pugixml's own functions are malloc and free, so memory it took before the counter came
    // is given back the same way after.
    static const bool installed = []
    {
        pugi::set_memory_management_functions(AllocateWithinAllowance, std::free);
        return true;
    }();
    (void)installed;
}

} // namespace

AllowedParse ParseInPlaceWithin(pugi::xml_document &document, char *text, size_t size, size_t allowance)
{
    InstallCounter();
    Allowance counted;
    counted.left = allowance;
    Allowance *const outer = current;
    current = &counted;
    AllowedParse parse;
    parse.result = document.load_buffer_inplace(text, size);
    current = outer;
    parse.used = counted.used;
    parse.pastAllowance = counted.refused && parse.result.status == pugi::status_out_of_memory;
    return parse;
}

} // namespace RayTiled
