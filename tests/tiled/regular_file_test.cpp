// Map, tileset and picture files are read only when they are regular files, and a named pipe
// is refused at once instead of blocking the reader before any window opens.
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"
#include "tiled/regular_file.h"

namespace
{

// Reads the file on a thread of its own; a read that blocks on a named pipe is let go by a
// writer that opens the pipe, and fails the test.
bool ReadWithoutBlocking(const std::string &path, size_t maxBytes, std::string &contents, std::string &reason,
                         bool check)
{
    auto reading = std::async(std::launch::async,
                              [&]()
                              {
                                  if (check)
                                  {
                                      return RayTiled::CheckRegularFile(path, reason);
                                  }
                                  RayTiled::FileBytes bytes;
                                  bytes.data = RayTiled::AllocateRoom(4);
                                  std::memcpy(bytes.data.get(), "old!", 4);
                                  bytes.size = 4;
                                  const bool read = RayTiled::ReadRegularFile(path, maxBytes, bytes, reason);
                                  contents = std::string(bytes.View());
                                  return read;
                              });
    if (reading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout)
    {
        ADD_FAILURE() << path << " blocked the reader";
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
        {
            close(writer);
        }
    }
    return reading.get();
}

} // namespace

TEST(RegularFile, OnlyRegularFilesAreRead)
{
    ScratchFolder scratch("zorvants-regular");
    ASSERT_FALSE(scratch.path.empty());
    const std::string folder = scratch.path.string();
    std::ofstream(folder + "/map.tmx", std::ios::binary) << std::string("<map>\0after", 11);
    std::ofstream(folder + "/hundred", std::ios::binary) << std::string(100, 'x');
    std::ofstream(folder + "/empty", std::ios::binary);
    ASSERT_EQ(mkfifo((folder + "/pipe.tmx").c_str(), 0600), 0);
    ASSERT_EQ(symlink("map.tmx", (folder + "/link.tmx").c_str()), 0);
    struct Case
    {
        std::string path;
        size_t maxBytes;
        std::string contents;
        std::string reason; // empty when the file is read
    };
    const std::vector<Case> cases = {
        {folder + "/map.tmx", 100, std::string("<map>\0after", 11), ""},
        {folder + "/link.tmx", 100, std::string("<map>\0after", 11), ""},
        {folder + "/hundred", 100, std::string(100, 'x'), ""},
        {folder + "/empty", 100, "", ""},
        {folder + "/hundred", 99, "", "is larger than 99 bytes"},
        {folder + "/pipe.tmx", 100, "", "is not a regular file"},
        {folder, 100, "", "is not a regular file"},
        {"/dev/zero", 100, "", "is not a regular file"},
        {folder + "/none.tmx", 100, "", "cannot be read: No such file or directory"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.path + " up to " + std::to_string(c.maxBytes));
        std::string contents;
        std::string reason;
        EXPECT_EQ(ReadWithoutBlocking(c.path, c.maxBytes, contents, reason, false), c.reason.empty());
        EXPECT_EQ(contents, c.contents);
        EXPECT_EQ(reason, c.reason);
        // The check alone knows no size.
        if (c.reason.rfind("is larger", 0) != 0)
        {
            reason.clear();
            EXPECT_EQ(ReadWithoutBlocking(c.path, 0, contents, reason, true), c.reason.empty());
            EXPECT_EQ(reason, c.reason);
        }
    }
}
