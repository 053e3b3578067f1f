#pragma once

#include <string>

// How a durable write ended.
enum class WriteOutcome
{
    // Written to a temporary file beside the target and renamed over it in one step.
    Replaced,
    // No temporary file could be made or renamed beside the target (a folder the player may not
    // write to, a file mounted in place): the target was overwritten where it is.
    RewrittenInPlace,
    // The target is no regular file (a device or a pipe the player linked to): written to it.
    WrittenThrough,
    // Nothing could be written. The old content stays, unless an overwrite in place failed
    // part-way, which space reserved beforehand makes unlikely.
    Lost,
};

struct WriteResult
{
    WriteOutcome outcome = WriteOutcome::Lost;
    // The file written to: the path with its symbolic links followed.
    std::string target;
    // errno of the step that failed: why the write was lost, or why it could not be atomic.
    int error = 0;
};

// The content of a regular file, its symbolic links followed; empty when it is missing or
// unreadable or is no regular file (a directory, a device or a pipe may never end or may block).
std::string ReadRegularFile(const std::string &path);

// Replaces the file's content so that a crash, a kill or a full disk leaves the old content or the
// new one, never a mix; falls back to rewriting in place only where that is impossible. A symbolic
// link stays a link: the file it leads to is written.
WriteResult WriteFileDurably(const std::string &path, const std::string &content);
