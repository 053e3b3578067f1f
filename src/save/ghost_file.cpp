#include "save/ghost_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

#include "save/durable_file.h"
#include "state/game_state.h"

namespace fs = std::filesystem;

namespace
{
const char *const firstLinePrefix = "zorvants ghost ";
const char *const formatVersion = "1";
const char *const ghostFolderName = "ghosts";
const char *const ghostExtension = ".ghost";
const char *const otherVersionKept = "not kept, the file there is a ghost of another version of the game";
constexpr size_t circuitIdLength = 16;
// Whole numbers (times) and the whole part of decimals (positions, headings) have at most this
// many digits: far more than an hour of racing reaches, few enough for any sum to fit.
constexpr size_t maxDigits = 9;
// Positions and headings stay below this size, so a float read from the file is written back with
// as many digits and reads back the same; no circuit comes near it.
constexpr double maxDecimal = 1e8;
// New folders get whatever the player's umask leaves of this, as the save file does.
constexpr mode_t newFolderMode = 0777;

// The race clock counts race frames at 1/24 s each, so a ghost this game writes has the time of
// its frames exactly. Ghosts from before it counted frames added up each frame's real length
// instead, and still race: on the desktop that was never less than the frames, but the page's
// browser could start a frame up to a twentieth early (its timer's delay cut to whole
// milliseconds, on a clock it may coarsen), and the float sum lost a few tenths of a percent. A
// race frame is taken to last at least a tenth less than a frame at the game's pace, 3.75
// hundredths at 24 frames a second, which holds for all of these with room, while a slow
// machine's longer frames only made the clock later. Times are cut to whole hundredths, so one
// more may be lost, and the old clock's first race frame counted the frame before the race: this
// is the least the clock runs, in hundredths, over `frames` frames after the first.
int64_t LeastClock(int64_t frames)
{
    return std::max<int64_t>(0, frames * 100 * 9 / (10 * GameState::framesPerSecond) - 1);
}

// Walks the text line by line; every line must end in LF, so a file cut short shows as such.
struct LineReader
{
    std::string_view text;
    size_t position = 0;
    int number = 0; // of the line last taken, from 1

    bool AtEnd() const
    {
        return position >= text.size();
    }

    // The next whole line without its LF; false when the text ends before one.
    bool Next(std::string_view &line)
    {
        const size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
        {
            return false;
        }
        line = text.substr(position, end - position);
        position = end + 1;
        number++;
        return true;
    }
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits alone, 1 to maxDigits of them.
bool ParseWhole(std::string_view text, int32_t &value)
{
    if (text.empty() || text.size() > maxDigits)
    {
        return false;
    }
    int32_t result = 0;
    for (char c : text)
    {
        if (!IsDigit(c))
        {
            return false;
        }
        result = result * 10 + (c - '0');
    }
    value = result;
    return true;
}

// An optional minus, 1 to maxDigits digits, a point and exactly two decimals, as the writer puts
// them; taken through whole hundredths, so a reading never depends on the locale or the parser.
bool ParseDecimal(std::string_view text, float &value)
{
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
    {
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    if (point == std::string_view::npos || text.size() - point != 3)
    {
        return false;
    }
    int32_t whole = 0;
    int32_t decimals = 0;
    if (!ParseWhole(text.substr(0, point), whole) || !IsDigit(text[point + 1]) || !IsDigit(text[point + 2]) ||
        !ParseWhole(text.substr(point + 1), decimals))
    {
        return false;
    }
    const int64_t hundredths = static_cast<int64_t>(whole) * 100 + decimals;
    value = static_cast<float>(static_cast<double>(negative ? -hundredths : hundredths) / 100.0);
    return std::fabs(static_cast<double>(value)) < maxDecimal;
}

// Splits at single spaces; an empty piece (two spaces, a leading or trailing one) stays empty
// and fails its number.
std::vector<std::string_view> SplitSpaces(std::string_view line)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true)
    {
        const size_t space = line.find(' ', start);
        pieces.push_back(
            line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos)
        {
            return pieces;
        }
        start = space + 1;
    }
}

bool IsCircuitId(std::string_view id)
{
    if (id.size() != circuitIdLength)
    {
        return false;
    }
    for (char c : id)
    {
        if (!IsDigit(c) && !(c >= 'a' && c <= 'f'))
        {
            return false;
        }
    }
    return true;
}

// The value after a line's name ("time 2105" with the name "time"); false when the line has
// another name.
bool TakeNamed(std::string_view line, std::string_view name, std::string_view &rest)
{
    if (line.size() < name.size() + 1 || line.substr(0, name.size()) != name || line[name.size()] != ' ')
    {
        return false;
    }
    rest = line.substr(name.size() + 1);
    return true;
}

std::string AtLine(int number, const char *what)
{
    return "damaged at line " + std::to_string(number) + " (" + what + ")";
}

// The file ended before the next line of the header did.
std::string HeaderLineMissing(const LineReader &lines)
{
    return "truncated at line " + std::to_string(lines.number + 1);
}

bool EndsInCarriageReturn(std::string_view line)
{
    return !line.empty() && line.back() == '\r';
}

// What is wrong with the hits as a race's laps, or nullptr when they can be a race's. Every lap is
// the same hits, the checkpoints away from the finish as they are reached and then the finish, so
// the hits fall into three laps of one size, each ending at the lap's end. How soon after a lap's
// end its next hit comes is not looked at: a frame of the page may follow the one before within a
// hundredth when the browser catches up on its timer, so the race's whole time bounds it instead.
const char *LapsFault(const Ghost &ghost)
{
    const size_t laps = ghost.laps.size();
    const size_t perLap = ghost.hits.size() / laps;
    if (perLap == 0 || ghost.hits.size() % laps != 0)
    {
        return "hits that are not three laps alike";
    }
    int64_t lapEnd = 0;
    for (size_t lap = 0; lap < laps; lap++)
    {
        lapEnd += ghost.laps[lap];
        if (ghost.hits[(lap + 1) * perLap - 1] != lapEnd)
        {
            return "a lap that does not end at its last hit";
        }
    }
    return nullptr;
}

// The header: everything before the frames. Lines are checked in order and the first fault is
// the reason. Loaded when the header is whole, else why not.
GhostRead ParseHeader(LineReader &lines, const std::string &circuitId, Ghost &ghost, size_t &frameCount,
                      std::string &reason)
{
    std::string_view line;
    if (lines.text.empty())
    {
        reason = "empty";
        return GhostRead::Refused;
    }
    if (!lines.Next(line))
    {
        reason = lines.text.substr(0, std::strlen(firstLinePrefix)) == firstLinePrefix
                     ? HeaderLineMissing(lines)
                     : "not a ghost file";
        return GhostRead::Refused;
    }
    if (EndsInCarriageReturn(line))
    {
        reason = AtLine(lines.number, "CR LF line end");
        return GhostRead::Refused;
    }
    std::string_view version;
    if (!TakeNamed(line, "zorvants ghost", version))
    {
        reason = "not a ghost file";
        return GhostRead::Refused;
    }
    if (version != formatVersion)
    {
        // Only a version number is another game's: anything else is a damaged first line.
        int32_t number = 0;
        if (!ParseWhole(version, number))
        {
            reason = AtLine(lines.number, "no version number");
            return GhostRead::Refused;
        }
        reason = "made by another version of the game";
        return GhostRead::OtherVersion;
    }

    std::string_view id;
    if (!lines.Next(line))
    {
        reason = HeaderLineMissing(lines);
        return GhostRead::Refused;
    }
    if (!TakeNamed(line, "circuit", id) || !IsCircuitId(id))
    {
        reason = AtLine(lines.number, "no circuit id");
        return GhostRead::Refused;
    }
    if (id != circuitId)
    {
        reason = "for another circuit (" + std::string(id) + ")";
        return GhostRead::Refused;
    }
    ghost.circuitId = id;

    std::string_view value;
    if (!lines.Next(line))
    {
        reason = HeaderLineMissing(lines);
        return GhostRead::Refused;
    }
    if (!TakeNamed(line, "time", value) || !ParseWhole(value, ghost.time))
    {
        reason = AtLine(lines.number, "no race time");
        return GhostRead::Refused;
    }

    if (!lines.Next(line))
    {
        reason = HeaderLineMissing(lines);
        return GhostRead::Refused;
    }
    std::vector<std::string_view> pieces;
    if (TakeNamed(line, "laps", value))
    {
        pieces = SplitSpaces(value);
    }
    int64_t lapSum = 0;
    bool lapsRead = pieces.size() == ghost.laps.size();
    for (size_t i = 0; lapsRead && i < pieces.size(); i++)
    {
        lapsRead = ParseWhole(pieces[i], ghost.laps[i]);
        lapSum += ghost.laps[i];
    }
    if (!lapsRead)
    {
        reason = AtLine(lines.number, "not three lap times");
        return GhostRead::Refused;
    }
    if (lapSum != ghost.time)
    {
        reason = AtLine(lines.number, "the lap times do not add up to the race time");
        return GhostRead::Refused;
    }

    if (!lines.Next(line))
    {
        reason = HeaderLineMissing(lines);
        return GhostRead::Refused;
    }
    ghost.hits.clear();
    if (line != "hits")
    {
        if (!TakeNamed(line, "hits", value))
        {
            reason = AtLine(lines.number, "no hits");
            return GhostRead::Refused;
        }
        pieces = SplitSpaces(value);
        if (pieces.size() > maxGhostHits)
        {
            reason = AtLine(lines.number, "too many hits");
            return GhostRead::Refused;
        }
        for (std::string_view piece : pieces)
        {
            int32_t hit = 0;
            if (!ParseWhole(piece, hit) || hit > ghost.time ||
                (!ghost.hits.empty() && hit < ghost.hits.back()))
            {
                reason = AtLine(lines.number, "hits out of order or past the race time");
                return GhostRead::Refused;
            }
            ghost.hits.push_back(hit);
        }
    }
    if (const char *fault = LapsFault(ghost))
    {
        reason = AtLine(lines.number, fault);
        return GhostRead::Refused;
    }

    if (!lines.Next(line))
    {
        reason = HeaderLineMissing(lines);
        return GhostRead::Refused;
    }
    int32_t count = 0;
    if (!TakeNamed(line, "frames", value) || !ParseWhole(value, count))
    {
        reason = AtLine(lines.number, "no frame count");
        return GhostRead::Refused;
    }
    if (count == 0)
    {
        reason = AtLine(lines.number, "no frames");
        return GhostRead::Refused;
    }
    if (static_cast<size_t>(count) > maxGhostFrames)
    {
        reason = "longer than one hour (" + std::to_string(count) + " frames, at most " +
                 std::to_string(maxGhostFrames) + ")";
        return GhostRead::Refused;
    }
    // Each lap ends in a frame of its own, the last in the last frame.
    if (static_cast<size_t>(count) < ghost.laps.size())
    {
        reason = AtLine(lines.number, "fewer frames than laps");
        return GhostRead::Refused;
    }
    const int64_t least = LeastClock(count - 1);
    if (ghost.time < least)
    {
        reason = "a race time its frames cannot make (" + std::to_string(ghost.time) + " for " +
                 std::to_string(count) + " frames, at least " + std::to_string(least) + ")";
        return GhostRead::Refused;
    }
    frameCount = static_cast<size_t>(count);
    return GhostRead::Loaded;
}

bool ParseFrame(std::string_view line, GhostFrame &frame)
{
    const std::vector<std::string_view> pieces = SplitSpaces(line);
    return pieces.size() == 3 && ParseDecimal(pieces[0], frame.x) && ParseDecimal(pieces[1], frame.y) &&
           ParseDecimal(pieces[2], frame.heading);
}

// A number with two decimals, in the C locale whatever the player's.
void AppendDecimal(std::string &text, float value)
{
    char buffer[64];
#if defined(__cpp_lib_to_chars)
    const std::to_chars_result written = std::to_chars(
        buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::fixed, 2);
    text.append(buffer, written.ptr);
#else
    // The page's standard library has no to_chars for floating point; its printf rounds the exact
    // value the same way, and the page has only the C locale.
    const int length = std::snprintf(buffer, sizeof(buffer), "%.2f", static_cast<double>(value));
    text.append(buffer, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof(buffer)) - 1)));
#endif
}

// ParseGhost, telling a ghost of another version from one that is refused.
GhostRead ParseGhostText(const std::string &text, const std::string &circuitId, Ghost &ghost,
                         std::string &reason)
{
    if (text.size() > maxGhostFileBytes)
    {
        reason = "too large (" + std::to_string(text.size()) + " bytes, at most " +
                 std::to_string(maxGhostFileBytes) + ")";
        return GhostRead::Refused;
    }
    LineReader lines{text};
    Ghost read;
    size_t frameCount = 0;
    const GhostRead header = ParseHeader(lines, circuitId, read, frameCount, reason);
    if (header != GhostRead::Loaded)
    {
        return header;
    }
    read.frames.reserve(frameCount);
    std::string_view line;
    while (read.frames.size() < frameCount)
    {
        if (!lines.Next(line))
        {
            reason = "truncated after " + std::to_string(read.frames.size()) + " of " +
                     std::to_string(frameCount) + " frames";
            return GhostRead::Refused;
        }
        GhostFrame frame;
        if (!ParseFrame(line, frame))
        {
            reason = AtLine(lines.number, EndsInCarriageReturn(line) ? "CR LF line end" : "not a frame");
            return GhostRead::Refused;
        }
        read.frames.push_back(frame);
    }
    if (!lines.AtEnd())
    {
        reason = "damaged after the last frame (line " + std::to_string(lines.number + 1) + ")";
        return GhostRead::Refused;
    }
    ghost = std::move(read);
    return GhostRead::Loaded;
}

std::string FolderOf(const std::string &path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// Makes the ghosts' folder when it is missing; a folder, or a link to one, is taken as it is.
// 0 or errno.
int MakeFolder(const std::string &folder)
{
    if (mkdir(folder.c_str(), newFolderMode) == 0 || errno == EEXIST)
    {
        return 0;
    }
    return errno;
}
} // namespace

std::string GhostFilePath(const std::string &circuitId)
{
    const fs::path save = game.saveFileName.empty() ? fs::path("sav") : fs::path(game.saveFileName);
    return (save.parent_path() / ghostFolderName / (circuitId + ghostExtension)).string();
}

std::string GhostText(const Ghost &ghost)
{
    std::string text;
    // A frame line is some 20 characters on a circuit near the origin.
    text.reserve(128 + ghost.hits.size() * 8 + ghost.frames.size() * 24);
    text += firstLinePrefix;
    text += formatVersion;
    text += "\ncircuit " + ghost.circuitId;
    text += "\ntime " + std::to_string(ghost.time);
    text += "\nlaps";
    for (int32_t lap : ghost.laps)
    {
        text += " " + std::to_string(lap);
    }
    text += "\nhits";
    for (int32_t hit : ghost.hits)
    {
        text += " " + std::to_string(hit);
    }
    text += "\nframes " + std::to_string(ghost.frames.size()) + "\n";
    for (const GhostFrame &frame : ghost.frames)
    {
        AppendDecimal(text, frame.x);
        text += ' ';
        AppendDecimal(text, frame.y);
        text += ' ';
        AppendDecimal(text, frame.heading);
        text += '\n';
    }
    return text;
}

bool ParseGhost(const std::string &text, const std::string &circuitId, Ghost &ghost, std::string &reason)
{
    return ParseGhostText(text, circuitId, ghost, reason) == GhostRead::Loaded;
}

GhostRead ReadGhostFile(const std::string &path, const std::string &circuitId, Ghost &ghost,
                        std::string &reason)
{
    const ReadResult read = ReadKeptFile(path, maxGhostFileBytes);
    if (read.error == EFBIG)
    {
        reason = "larger than " + std::to_string(maxGhostFileBytes) + " bytes";
        return GhostRead::Refused;
    }
    if (read.error != 0)
    {
        reason = std::string("cannot be read: ") + std::strerror(read.error);
        return GhostRead::Refused;
    }
    // A missing file reads as empty, and so does no regular file (a folder or a device in its
    // place), which holds no ghost either.
    if (read.content.empty())
    {
        struct stat status = {};
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        {
            return GhostRead::Missing;
        }
    }
    return ParseGhostText(read.content, circuitId, ghost, reason);
}

GhostWrite WriteGhostIfFaster(const std::string &path, const Ghost &ghost, std::string &reason)
{
    // Only a ghost the game would race again is written.
    const std::string text = GhostText(ghost);
    Ghost check;
    if (!ParseGhost(text, ghost.circuitId, check, reason))
    {
        reason = "not kept, it would read back " + reason;
        return GhostWrite::Failed;
    }
    // Most races are slower than the ghost: those leave the file untouched, without a write. A
    // ghost of another version is never written over, as a later game may race it.
    Ghost kept;
    std::string ignored;
    const GhostRead there = ReadGhostFile(path, ghost.circuitId, kept, ignored);
    if (there == GhostRead::Loaded && kept.time <= ghost.time)
    {
        return GhostWrite::SlowerKept;
    }
    if (there == GhostRead::OtherVersion)
    {
        reason = otherVersionKept;
        return GhostWrite::Failed;
    }
    const int folderError = MakeFolder(FolderOf(path));
    if (folderError != 0)
    {
        reason = "cannot make the folder " + FolderOf(path) + ": " + std::strerror(folderError);
        return GhostWrite::Failed;
    }
    // Another game may have kept a faster ghost since the look above; the file is looked at again
    // under the write's lock.
    bool slowerKept = false;
    bool otherVersion = false;
    std::string refused;
    const auto change = [&](const std::string &old)
    {
        // Nothing there before the look is a first ghost, not a refused one.
        if (old.empty() && there == GhostRead::Missing)
        {
            return text;
        }
        Ghost before;
        switch (ParseGhostText(old, ghost.circuitId, before, refused))
        {
            case GhostRead::Loaded:
                refused.clear();
                slowerKept = before.time <= ghost.time;
                return slowerKept ? old : text;
            case GhostRead::OtherVersion:
                otherVersion = true;
                return old;
            case GhostRead::Refused:
            case GhostRead::Missing:
                break;
        }
        return text;
    };
    const WriteResult written = ChangeFileDurably(path, change);
    switch (written.outcome)
    {
        case WriteOutcome::Replaced:
        case WriteOutcome::RewrittenInPlace:
        case WriteOutcome::WrittenThrough:
            if (otherVersion)
            {
                reason = otherVersionKept;
                return GhostWrite::Failed;
            }
            if (slowerKept)
            {
                return GhostWrite::SlowerKept;
            }
            if (!refused.empty())
            {
                reason = refused;
                return GhostWrite::ReplacedRefused;
            }
            return GhostWrite::Written;
        case WriteOutcome::LeftUnreadable:
            reason = std::string("not kept, the file there cannot be read: ") + std::strerror(written.error);
            return GhostWrite::Failed;
        case WriteOutcome::LeftReadOnly:
            reason =
                std::string("not kept, the file there cannot be written: ") + std::strerror(written.error);
            return GhostWrite::Failed;
        case WriteOutcome::LeftLocked:
            reason = "not kept, another program kept the file locked";
            return GhostWrite::Failed;
        case WriteOutcome::Lost:
            break;
    }
    reason = std::string("not kept: ") + std::strerror(written.error);
    return GhostWrite::Failed;
}
