#include "save/ghost_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "state/game_state.h"

namespace
{
const char *const firstLinePrefix = "zorvants ghost ";
constexpr size_t circuitIdLength = 16;
// Whole numbers (times) and the whole part of decimals (positions, headings) have at most this
// many digits: far more than an hour of racing reaches, few enough for any sum to fit.
constexpr size_t maxDigits = 9;
// Positions and headings stay below this size, so a float read from the file is written back with
// as many digits and reads back the same; no circuit comes near it.
constexpr double maxDecimal = 1e8;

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
    if (version == std::to_string(ghostVersionWithoutInputs) || version == std::to_string(ghostVersion))
    {
        ghost.version = version[0] - '0';
    }
    else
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

    if (ghost.version == ghostVersion)
    {
        if (!lines.Next(line))
        {
            reason = HeaderLineMissing(lines);
            return GhostRead::Refused;
        }
        pieces.clear();
        if (TakeNamed(line, "start", value))
        {
            pieces = SplitSpaces(value);
        }
        if (pieces.size() != 2 || !ParseWhole(pieces[0], ghost.startFrameCounter) ||
            ghost.startFrameCounter >= GameState::frameCycle || (pieces[1] != "0" && pieces[1] != "1"))
        {
            reason = AtLine(lines.number, "no start");
            return GhostRead::Refused;
        }
        ghost.boostAtStart = pieces[1] == "1";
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

// The piece of a line up to its next space, or to its end; the line keeps what follows the space.
// False when no piece is left.
bool TakePiece(std::string_view &line, std::string_view &piece)
{
    if (line.data() == nullptr)
    {
        return false;
    }
    const size_t space = line.find(' ');
    piece = line.substr(0, space);
    line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    return true;
}

// A frame's inputs as the header's comment gives them: "u", "-", or the held actions' letters in
// their order, then "p", the frames paused and "x" when the boost ended the pause.
bool ParseInputs(std::string_view token, FrameInputs &inputs)
{
    inputs = FrameInputs{};
    if (token == "u")
    {
        inputs.focused = false;
        return true;
    }
    if (token == "-")
    {
        return true;
    }
    bool *const held[] = {&inputs.accelerate, &inputs.brake, &inputs.steerLeft, &inputs.steerRight,
                          &inputs.boost};
    const char letters[] = "ablrx";
    size_t at = 0;
    for (size_t i = 0; i < 5 && at < token.size(); i++)
    {
        if (token[at] == letters[i])
        {
            *held[i] = true;
            at++;
        }
    }
    if (at < token.size() && token[at] == 'p')
    {
        at++;
        size_t digits = at;
        while (digits < token.size() && IsDigit(token[digits]))
        {
            digits++;
        }
        if (!ParseWhole(token.substr(at, digits - at), inputs.pausedFrames) || token[at] == '0')
        {
            return false;
        }
        inputs.pause = true;
        at = digits;
        if (at < token.size() && token[at] == 'x')
        {
            inputs.boostAtResume = true;
            at++;
        }
    }
    return at == token.size() && at > 0;
}

bool ParseFrame(std::string_view line, int32_t version, GhostFrame &frame, FrameInputs &read)
{
    std::string_view x;
    std::string_view y;
    std::string_view heading;
    std::string_view inputs;
    if (!TakePiece(line, x) || !TakePiece(line, y) || !TakePiece(line, heading) ||
        !ParseDecimal(x, frame.x) || !ParseDecimal(y, frame.y) || !ParseDecimal(heading, frame.heading))
    {
        return false;
    }
    if (version == ghostVersionWithoutInputs)
    {
        return line.data() == nullptr;
    }
    return TakePiece(line, inputs) && line.data() == nullptr && ParseInputs(inputs, read);
}

void AppendInputs(std::string &text, const FrameInputs &inputs)
{
    if (!inputs.focused)
    {
        text += 'u';
        return;
    }
    const size_t before = text.size();
    const bool held[] = {inputs.accelerate, inputs.brake, inputs.steerLeft, inputs.steerRight, inputs.boost};
    const char letters[] = "ablrx";
    for (size_t i = 0; i < 5; i++)
    {
        if (held[i])
        {
            text += letters[i];
        }
    }
    // A pause of no frames (pressed on the finish) changes nothing of the race.
    if (inputs.pause && inputs.pausedFrames > 0)
    {
        text += 'p';
        text += std::to_string(inputs.pausedFrames);
        if (inputs.boostAtResume)
        {
            text += 'x';
        }
    }
    if (text.size() == before)
    {
        text += '-';
    }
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

} // namespace

GhostRead ParseGhostText(std::string_view text, const std::string &circuitId, Ghost &ghost,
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
    if (read.version == ghostVersion)
    {
        read.inputs.reserve(frameCount);
    }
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
        FrameInputs inputs;
        if (!ParseFrame(line, read.version, frame, inputs))
        {
            reason = AtLine(lines.number, EndsInCarriageReturn(line) ? "CR LF line end" : "not a frame");
            return GhostRead::Refused;
        }
        read.frames.push_back(frame);
        if (read.version == ghostVersion)
        {
            read.inputs.push_back(inputs);
        }
    }
    if (!lines.AtEnd())
    {
        reason = "damaged after the last frame (line " + std::to_string(lines.number + 1) + ")";
        return GhostRead::Refused;
    }
    ghost = std::move(read);
    return GhostRead::Loaded;
}

std::string GhostText(const Ghost &ghost)
{
    std::string text;
    // A frame line is some 20 characters on a circuit near the origin.
    text.reserve(128 + ghost.hits.size() * 8 + ghost.frames.size() * 28);
    text += firstLinePrefix;
    text += std::to_string(ghost.version);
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
    if (ghost.version == ghostVersion)
    {
        text += "\nstart " + std::to_string(ghost.startFrameCounter) + (ghost.boostAtStart ? " 1" : " 0");
    }
    text += "\nframes " + std::to_string(ghost.frames.size()) + "\n";
    for (size_t i = 0; i < ghost.frames.size(); i++)
    {
        const GhostFrame &frame = ghost.frames[i];
        AppendDecimal(text, frame.x);
        text += ' ';
        AppendDecimal(text, frame.y);
        text += ' ';
        AppendDecimal(text, frame.heading);
        if (ghost.version == ghostVersion)
        {
            text += ' ';
            AppendInputs(text, i < ghost.inputs.size() ? ghost.inputs[i] : FrameInputs{});
        }
        text += '\n';
    }
    return text;
}

bool ParseGhost(std::string_view text, const std::string &circuitId, Ghost &ghost, std::string &reason)
{
    return ParseGhostText(text, circuitId, ghost, reason) == GhostRead::Loaded;
}

float GhostDecimal(float value)
{
    // A float's value in hundredths is exact in a double (24 bits of it times 100 take 31), so
    // rounding it to the nearest, ties to even, is the correctly rounded decimal the writer puts
    // down; read back as the reader does.
    const double hundredths = std::nearbyint(static_cast<double>(value) * 100.0);
    return static_cast<float>(hundredths / 100.0);
}
