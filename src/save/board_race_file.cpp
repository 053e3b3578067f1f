/*
 * Turns a race into one text and back, and keeps at most one such text per circuit in a folder of
 * its own. ParseBoardRaceText is the gate in both directions: a file's text passes it before a
 * race is handed out, and a new race's text passes it before it is written. Writing compares the
 * times inside the durable change of the file, and removing compares ghost texts, so a race is not
 * dropped for one it only resembles. WaitingBoardRaces goes by file names alone, so a circuit it
 * lists may still be refused when it is read.
 */
#include "save/board_race_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "save/board_values.h"
#include "save/durable_file.h"
#include "save/player_folder.h"
#include "save/text_lines.h"

namespace fs = std::filesystem;

namespace
{
const char *const folderName = "board-races";
const char *const extension = ".race";
const std::string_view headerLine = "zorvants board race 1";
constexpr size_t longestBoardCircuitName = 24;
// New folders get whatever the player's umask leaves of this, as the ghosts' folder does.
constexpr mode_t newFolderMode = 0777;

std::string FolderPath()
{
    return PlayerFolderPath(folderName);
}

std::string FilePath(const std::string &circuitId)
{
    return (fs::path(FolderPath()) / (circuitId + extension)).string();
}

// The value after "<key> " of the next line; false when the line is not of that key.
bool TakeField(TextLines &lines, std::string_view key, std::string_view &value)
{
    std::string_view line;
    if (!lines.Next(line) || line.substr(0, key.size()) != key)
    {
        return false;
    }
    line.remove_prefix(key.size());
    // A bare key is an empty value. BoardRaceText writes an empty name as "name " with the space,
    // which gives an empty value as well, further down.
    if (line.empty())
    {
        value = line;
        return true;
    }
    // The key matched only as a prefix so far: for the key "name", the line "names X" leaves "s X"
    // and fails here.
    if (line.front() != ' ')
    {
        return false;
    }
    value = line.substr(1);
    return true;
}

// A count of bytes after its key, then that many bytes and nothing of the next line.
bool TakeBlock(TextLines &lines, std::string_view key, size_t most, std::string_view &block)
{
    std::string_view count;
    size_t bytes = 0;
    if (!TakeField(lines, key, count))
    {
        return false;
    }
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), bytes);
    // The number must fill the whole value, so "12x" fails, as do an empty count and one too large
    // for size_t. It is held against the bytes left instead of being added to the position, where
    // a huge count could wrap around.
    if (error != std::errc() || end != count.data() + count.size() || bytes > most ||
        bytes > lines.text.size() - lines.position)
    {
        return false;
    }
    block = lines.text.substr(lines.position, bytes);
    // The line reader is moved by hand, so newlines inside the block are not read as lines and the
    // next field starts right after its last byte.
    lines.position += bytes;
    return true;
}
} // namespace

std::string BoardRaceText(const BoardRace &race)
{
    // No newline is added after the layout, as its byte count alone ends it: the five bytes
    // "a\nb\nc" are followed at once by "ghost", making "cghost" in the file. A separator here
    // would be read as the start of the next key and fail the parse.
    return std::string(headerLine) + "\ncircuit " + race.circuitId + "\nname " + race.circuitName +
           "\nlayout " + std::to_string(race.layoutText.size()) + "\n" + race.layoutText + "ghost " +
           std::to_string(race.ghostText.size()) + "\n" + race.ghostText;
}

bool ParseBoardRaceText(std::string_view text, const std::string &circuitId, BoardRace &race,
                        std::string &reason)
{
    if (text.size() > maxBoardRaceFileBytes)
    {
        reason = "larger than " + std::to_string(maxBoardRaceFileBytes) + " bytes";
        return false;
    }
    TextLines lines{text};
    std::string_view header;
    std::string_view id;
    std::string_view name;
    std::string_view layout;
    std::string_view ghostText;
    if (!lines.Next(header) || header != headerLine)
    {
        reason = "no waiting race of this game";
        return false;
    }
    // The id inside must be the one asked for, so a file renamed to another circuit's id is
    // refused.
    if (!TakeField(lines, "circuit", id) || id != circuitId)
    {
        reason = "no race of the circuit " + circuitId;
        return false;
    }
    // A name is taken only if BoardCircuitName leaves it unchanged: "RED  HILL" with two spaces
    // would become "RED HILL" and is refused, while an empty name passes.
    if (!TakeField(lines, "name", name) || BoardCircuitName(name) != name ||
        name.size() > longestBoardCircuitName)
    {
        reason = "no circuit's name";
        return false;
    }
    // The blocks must come in this order and end the text exactly; even one byte after the ghost
    // is refused.
    if (!TakeBlock(lines, "layout", maxBoardRaceLayoutBytes, layout) || layout.empty() ||
        !TakeBlock(lines, "ghost", maxGhostFileBytes, ghostText) || !lines.AtEnd())
    {
        reason = "damaged or cut short";
        return false;
    }
    Ghost ghost;
    std::string ghostReason;
    if (!ParseGhost(ghostText, circuitId, ghost, ghostReason) || ghost.version != ghostVersion)
    {
        reason = ghostReason.empty() ? "its ghost is of another version" : "its ghost is " + ghostReason;
        return false;
    }
    // The race is filled in only after the last check, so a refused text leaves the caller's race
    // as it was. The time is taken from the ghost, having no line of its own that could disagree
    // with it.
    race.circuitId = circuitId;
    race.circuitName = std::string(name);
    race.layoutText = std::string(layout);
    race.ghostText = std::string(ghostText);
    race.time = ghost.time;
    return true;
}

BoardRaceRead ReadBoardRaceFile(const std::string &circuitId, BoardRace &race, std::string &reason)
{
    const std::string path = FilePath(circuitId);
    const ReadResult read = ReadKeptFile(path, maxBoardRaceFileBytes);
    if (read.error != 0)
    {
        reason = read.error == EFBIG ? "larger than " + std::to_string(maxBoardRaceFileBytes) + " bytes"
                                     : std::string("cannot be read: ") + std::strerror(read.error);
        return BoardRaceRead::Refused;
    }
    struct stat status = {};
    // ReadKeptFile gives empty content and no error both for a missing file and for something that
    // is no regular file. Only stat tells these from an empty regular file, which goes on to the
    // parser and is refused.
    if (read.content.empty() && (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)))
    {
        return BoardRaceRead::Missing;
    }
    return ParseBoardRaceText(read.content, circuitId, race, reason) ? BoardRaceRead::Loaded
                                                                     : BoardRaceRead::Refused;
}

std::vector<std::string> WaitingBoardRaces()
{
    std::vector<std::string> circuits;
    std::error_code failure;
    // With the error code given, a folder that is missing or cannot be opened yields an empty list
    // instead of an exception.
    fs::directory_iterator entry(FolderPath(), failure);
    // A folder of many other files is looked through once, to a bound.
    for (size_t looked = 0;
         !failure && entry != fs::directory_iterator() && looked < 16 * maxWaitingBoardRaces;
         entry.increment(failure), looked++)
    {
        const std::string file = entry->path().filename().string();
        // For "abc.race" this is 3 and the id "abc"; a name no longer than the extension gives 0
        // and is passed over.
        const size_t dot = file.size() > std::strlen(extension) ? file.size() - std::strlen(extension) : 0;
        const std::string id = file.substr(0, dot);
        if (dot > 0 && file.compare(dot, std::string::npos, extension) == 0 && IsCircuitIdText(id))
        {
            circuits.push_back(id);
        }
    }
    // A folder is listed in no set order, so sorting comes before the cut: of 300 circuits found,
    // the first 256 in byte order stay.
    std::sort(circuits.begin(), circuits.end());
    if (circuits.size() > maxWaitingBoardRaces)
    {
        circuits.resize(maxWaitingBoardRaces);
    }
    return circuits;
}

BoardRaceWrite WriteBoardRaceIfFaster(const BoardRace &race, std::string &reason)
{
    const std::string text = BoardRaceText(race);
    BoardRace check;
    // The id is checked first, as it becomes the file's name. Reading the text back also fills
    // check.time from the ghost, and that time is compared below, not the one the caller set in
    // race.
    if (!IsCircuitIdText(race.circuitId) || !ParseBoardRaceText(text, race.circuitId, check, reason))
    {
        reason = "not kept, it would read back as " + reason;
        return BoardRaceWrite::Failed;
    }
    if (mkdir(FolderPath().c_str(), newFolderMode) != 0 && errno != EEXIST)
    {
        reason = "cannot make the folder " + FolderPath() + ": " + std::strerror(errno);
        return BoardRaceWrite::Failed;
    }
    bool fasterKept = false;
    const WriteResult written =
        ChangeFileDurably(FilePath(race.circuitId),
                          [&](const std::string &old)
                          {
                              BoardRace waiting;
                              std::string ignored;
                              // This runs while the file is locked, on what it holds at that
                              // moment, so a faster race saved meanwhile by another program is
                              // seen. An equal time keeps the old race: 6000 does not replace
                              // 6000, but 5999 does. Old text that does not parse, such as that of
                              // a file just made, gives way.
                              fasterKept = ParseBoardRaceText(old, race.circuitId, waiting, ignored) &&
                                           waiting.time <= check.time;
                              // Handing back the old text still counts as a successful change, so
                              // only fasterKept tells the two results apart.
                              return fasterKept ? old : text;
                          });
    switch (written.outcome)
    {
        case WriteOutcome::Replaced:
        case WriteOutcome::RewrittenInPlace:
            return fasterKept ? BoardRaceWrite::FasterKept : BoardRaceWrite::Written;
        case WriteOutcome::LeftLocked:
            reason = "not kept, another program kept the file locked";
            return BoardRaceWrite::Failed;
        default:
            reason = std::string("not kept: ") + std::strerror(written.error);
            return BoardRaceWrite::Failed;
    }
}

bool RemoveBoardRace(const std::string &circuitId, const std::string &ghostText)
{
    BoardRace waiting;
    std::string ignored;
    if (ReadBoardRaceFile(circuitId, waiting, ignored) != BoardRaceRead::Loaded)
    {
        return false;
    }
    // The whole ghost text is compared, so another race with the same time still counts as a
    // different one and stays.
    if (waiting.ghostText != ghostText)
    {
        return true;
    }
    std::remove(FilePath(circuitId).c_str());
    return false;
}
