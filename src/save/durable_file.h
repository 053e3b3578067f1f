#pragma once

#include <functional>
#include <string>

// How a durable change of a file ended.
enum class WriteOutcome
{
    // Written to a temporary file beside the target and renamed over it in one step.
    Replaced,
    // No temporary file could be made or renamed beside the target (a folder the player may not
    // write to, a file mounted in place): the target was overwritten where it is.
    RewrittenInPlace,
    // The target is no regular file (a device or a pipe the player linked to): written to it.
    WrittenThrough,
    // The target is there but could not be read whole (no permission, a read error, too large):
    // left as it is, since what it holds is unknown.
    LeftUnreadable,
    // The target is there but the player may not write to it: left as it is.
    LeftReadOnly,
    // Another program kept the target locked for longer than a change waits: left as it is.
    LeftLocked,
    // Nothing could be written. The old content stays, unless an overwrite in place failed
    // part-way, which space reserved beforehand makes unlikely.
    Lost,
};

struct WriteResult
{
    WriteOutcome outcome = WriteOutcome::Lost;
    // The file written to: the path with its symbolic links followed.
    std::string target;
    // errno of the step that failed: why the change was lost, or why it could not be atomic.
    int error = 0;
};

struct ReadResult
{
    // The whole content; empty when the file is missing or is no regular file (a directory, a
    // device or a pipe may never end or may block).
    std::string content;
    // errno when the file is there but could not be read whole: no permission, a read error
    // part-way, more than a save ever holds. The content is then empty too.
    int error = 0;
};

// The content of a file the game keeps (the save, a ghost), its symbolic links followed; only a
// regular file is read. The map reader reads its files with RayTiled::ReadRegularFile.
ReadResult ReadKeptFile(const std::string &path);
// The same, with a file of more than maxBytes refused as too large (EFBIG).
ReadResult ReadKeptFile(const std::string &path, size_t maxBytes);

// Makes a file's new content from its old content ("" for a file not made yet).
using ContentChange = std::function<std::string(const std::string &old)>;

// Reads the file, makes its new content and writes it, all under one lock on the file, so two
// programs changing it at once take turns and each sees the other's change. The write replaces
// the file so that a crash, a kill or a full disk leaves the old content or the new one, never a
// mix, and falls back to rewriting in place only where that is impossible. A symbolic link stays
// a link: the file it leads to is changed. A file that cannot be read whole or may not be written
// is never touched.
WriteResult ChangeFileDurably(const std::string &path, const ContentChange &change);
// The same for a file that holds a secret: only its owner may read or write it, from the moment
// it is made (mode 0600, whatever the umask) and after every change, whatever its mode was.
WriteResult ChangePrivateFileDurably(const std::string &path, const ContentChange &change);
