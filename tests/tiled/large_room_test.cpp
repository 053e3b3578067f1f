// Room for a map load's large buffers: it holds what is put in it, large room lies on whole huge
// pages, and making its pages at once never touches what the room already holds.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"
#include "tiled/large_room.h"
#include "tiled/layer_data.h"
#include "tiled/regular_file.h"

using RayTiled::hugePageBytes;
using RayTiled::largeRoomBytes;

TEST(LargeRoom, HoldsEveryByteAndLargeRoomStartsOnAHugePage)
{
    for (const size_t bytes : {size_t(0), size_t(1), size_t(4096), largeRoomBytes - 1, largeRoomBytes,
                               hugePageBytes + 5, 3 * hugePageBytes})
    {
        SCOPED_TRACE(bytes);
        const RayTiled::Room room = RayTiled::AllocateRoom(bytes);
        ASSERT_NE(room.get(), nullptr);
        std::memset(room.get(), 0x5A, bytes);
        for (size_t at = 0; at < bytes; at += 4093)
        {
            ASSERT_EQ(room[at], 0x5A);
        }
        if (bytes >= largeRoomBytes)
        {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(room.get()) % hugePageBytes, 0u);
        }
    }
}

// Room is made ahead of the cells that fill it; cells already there, those of an earlier layer
// or a part decoded before, stay as they were.
TEST(LargeRoom, MakingPagesAtOnceKeepsWhatTheRoomHolds)
{
    std::vector<RayTiled::TileCell> cells(size_t(300) << 10);
    for (size_t i = 0; i < cells.size(); i++)
    {
        cells[i].gid = static_cast<uint16_t>(i * 7 + 1);
    }
    RayTiled::PrepareRoom(cells.data(), cells.size() * sizeof(RayTiled::TileCell));
    RayTiled::ReserveCells(cells, cells.size() * 2);
    ASSERT_GE(cells.capacity(), (size_t(300) << 10) * 2);
    for (size_t i = 0; i < cells.size(); i++)
    {
        ASSERT_EQ(cells[i].gid, static_cast<uint16_t>(i * 7 + 1)) << i;
    }
}

// A file large enough for huge pages is read whole, to its last byte.
TEST(LargeRoom, ALargeFileIsReadWhole)
{
    ScratchFolder scratch("zorvants-large-room");
    ASSERT_FALSE(scratch.path.empty());
    std::string text(3 * hugePageBytes + 123, '\0');
    for (size_t i = 0; i < text.size(); i++)
    {
        text[i] = static_cast<char>('a' + i % 23);
    }
    const std::string path = (scratch.path / "large.tmx").string();
    std::ofstream(path, std::ios::binary) << text;
    RayTiled::FileBytes bytes;
    std::string reason;
    ASSERT_TRUE(RayTiled::ReadRegularFile(path, size_t(1) << 28, bytes, reason)) << reason;
    EXPECT_EQ(bytes.size, text.size());
    EXPECT_TRUE(bytes.View() == text);
}
