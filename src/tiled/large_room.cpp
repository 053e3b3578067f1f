#include "tiled/large_room.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace RayTiled
{

namespace
{

uintptr_t RoundDown(uintptr_t address, uintptr_t unit)
{
    return address / unit * unit;
}

uintptr_t RoundUp(uintptr_t address, uintptr_t unit)
{
    return RoundDown(address + unit - 1, unit);
}

} // namespace

void FreeRoom::operator()(char *room) const
{
    std::free(room);
}

Room AllocateRoom(size_t bytes)
{
    void *room = nullptr;
    if (bytes < largeRoomBytes)
    {
        room = std::malloc(bytes == 0 ? 1 : bytes);
    }
    else if (bytes <= SIZE_MAX - hugePageBytes)
    {
        const size_t whole = RoundUp(bytes, hugePageBytes);
        room = std::aligned_alloc(hugePageBytes, whole);
        if (room != nullptr)
        {
            // Only advice: without huge pages the room is made a page at a time.
            madvise(room, whole, MADV_HUGEPAGE);
        }
    }
    if (room == nullptr)
    {
        throw std::bad_alloc();
    }
    return Room(static_cast<char *>(room));
}

void PrepareRoom(void *data, size_t bytes)
{
    if (bytes < largeRoomBytes)
    {
        return;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t end = start + bytes;
    // Huge pages only where whole ones lie inside the room: the pages around it may be another
    // buffer's.
    const uintptr_t hugeStart = RoundUp(start, hugePageBytes);
    const uintptr_t hugeEnd = RoundDown(end, hugePageBytes);
    if (hugeEnd > hugeStart)
    {
        madvise(reinterpret_cast<void *>(hugeStart), hugeEnd - hugeStart, MADV_HUGEPAGE);
    }
    // The whole pages of the room are made now, in one call rather than one fault each; a system
    // that cannot (before Linux 5.14, or the page's memory) makes them as they are touched.
#if defined(MADV_POPULATE_WRITE)
    const uintptr_t pageBytes = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t pagesStart = RoundUp(start, pageBytes);
    const uintptr_t pagesEnd = RoundDown(end, pageBytes);
    if (pagesEnd > pagesStart)
    {
        madvise(reinterpret_cast<void *>(pagesStart), pagesEnd - pagesStart, MADV_POPULATE_WRITE);
    }
#endif
}

} // namespace RayTiled
