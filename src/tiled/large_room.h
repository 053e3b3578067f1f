#pragma once

#include <cstddef>
#include <memory>

// Room for the large buffers of a map load, a file's text and a layer's cells, made so that
// filling it costs little. The system makes memory a 4 KiB page at a time, each with a fault of
// its own when it is first touched: a map of a few MiB takes a thousand of them, and on a virtual
// machine they can cost more than reading and decoding the whole map. Large room is therefore
// asked for in huge pages of 2 MiB, and made at once; where the system does neither, it comes a
// page at a time as before.
namespace RayTiled
{

// The huge pages of x86-64.
constexpr size_t hugePageBytes = static_cast<size_t>(1) << 21;
// Room from this many bytes on is large: its pages are made at once, and a file's text this large
// takes whole huge pages, whose part it leaves unused costs less than the faults it spares.
constexpr size_t largeRoomBytes = static_cast<size_t>(256) << 10;

struct FreeRoom
{
    void operator()(char *room) const;
};
using Room = std::unique_ptr<char[], FreeRoom>;

// That many bytes of room, never zeroed. Large room starts on a huge page and takes whole ones,
// which the system is asked to give as huge pages. Throws std::bad_alloc when there is no room.
Room AllocateRoom(size_t bytes);

// Asks the system to make the pages of [data, data + bytes) now, in huge pages where whole ones
// fit, for room that is about to be filled. Nothing for room that is not large.
void PrepareRoom(void *data, size_t bytes);

} // namespace RayTiled
