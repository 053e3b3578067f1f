#pragma once

#include <deque>
#include <string>

// The last ten messages of the game, oldest first, shown at the display's bottom left.
struct MessageLog
{
    static constexpr size_t capacity = 10;
    std::deque<std::string> lines;
};

extern MessageLog messageLog;

void PushMessage(const std::string &text);
void DrawMessageLog();
