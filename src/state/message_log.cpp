#include "state/message_log.h"

#include "raylib.h"
#include "state/screen_scale.h"

MessageLog messageLog;

void PushMessage(const std::string &text)
{
    messageLog.lines.push_back(text);
    while (messageLog.lines.size() > MessageLog::capacity)
    {
        messageLog.lines.pop_front();
    }
}

void DrawMessageLog()
{
    const int count = static_cast<int>(messageLog.lines.size());
    const int displayHeight = DisplayHeight();
    for (int i = 0; i < count; i++)
    {
        // The newest line ends at the display's bottom edge; older ones stack upwards.
        DrawText(messageLog.lines[i].c_str(), 0, displayHeight + (i - count) * 16, 16, WHITE);
    }
}
