#include "state/message_log.h"

#include "raylib.h"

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
    const int monitorHeight = GetMonitorHeight(0);
    for (int i = 0; i < count; i++)
    {
        // The newest line ends at the monitor's bottom edge; older ones stack upwards.
        DrawText(messageLog.lines[i].c_str(), 0, monitorHeight + (i - count) * 16, 16, WHITE);
    }
}
