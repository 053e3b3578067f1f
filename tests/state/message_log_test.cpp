/*
 * Pushes messages past the log's limit of ten and checks which lines remain.
 */
#include <string>

#include <gtest/gtest.h>

#include "state/message_log.h"

namespace
{
TEST(MessageLog, KeepsTheLastTenLinesOldestFirst)
{
    for (int i = 1; i <= 11; i++)
    {
        PushMessage("message " + std::to_string(i));
    }
    ASSERT_EQ(messageLog.lines.size(), 10u);
    EXPECT_EQ(messageLog.lines.front(), "message 2");
    EXPECT_EQ(messageLog.lines.back(), "message 11");

    // Equal neighbours stay separate entries, and each push drops the oldest line: messages 2 and
    // 3 go, leaving message 4 in front.
    PushMessage("checkpoint hit");
    PushMessage("checkpoint hit");
    EXPECT_EQ(messageLog.lines.size(), 10u);
    EXPECT_EQ(messageLog.lines[8], "checkpoint hit");
    EXPECT_EQ(messageLog.lines[9], "checkpoint hit");
    EXPECT_EQ(messageLog.lines.front(), "message 4");
}
} // namespace
