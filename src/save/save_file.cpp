#include "save/save_file.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "save/durable_file.h"
#include "state/game_state.h"

namespace
{
constexpr char separator[] = "||";
constexpr size_t separatorLength = sizeof(separator) - 1;
// What SaveGetInt makes of a value that does not decode.
constexpr int32_t malformedValue = std::numeric_limits<int32_t>::max();

// Lines without their newline; a last line without one still counts.
std::vector<std::string> SplitLines(const std::string &content)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size())
    {
        const size_t end = content.find('\n', start);
        if (end == std::string::npos)
        {
            lines.push_back(content.substr(start));
            break;
        }
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// No lines when the file is missing or cannot be read whole: lines read before a read error are
// not the save, and a key missing from them may be further down.
std::vector<std::string> ReadSaveLines()
{
    const ReadResult read = ReadKeptFile(game.saveFileName);
    return read.error == 0 ? SplitLines(read.content) : std::vector<std::string>{};
}

// A line belongs to a key when it starts with the key followed by the separator.
bool BelongsTo(const std::string &line, const std::string &key)
{
    return line.rfind(key + separator, 0) == 0;
}

const std::string *FindKeyLine(const std::vector<std::string> &lines, const std::string &key)
{
    for (const std::string &line : lines)
    {
        if (BelongsTo(line, key))
        {
            return &line;
        }
    }
    return nullptr;
}

// Decodes "b0,b1,..." into an integer, low byte first; throws on a token std::stoi rejects.
int32_t DecodeValue(const std::string &text)
{
    uint32_t result = 0;
    size_t position = 0;
    int index = 0;
    while (position < text.size())
    {
        const size_t comma = text.find(',', position);
        const std::string token =
            text.substr(position, comma == std::string::npos ? std::string::npos : comma - position);
        const uint32_t byte = static_cast<uint8_t>(std::stoi(token));
        result |= byte << ((8 * index) % 32);
        index++;
        if (comma == std::string::npos)
        {
            break;
        }
        position = comma + 1;
    }
    return static_cast<int32_t>(result);
}

// The player hears of a save that did not go as it should: a score that is lost, and why, or one
// written where a crash at the wrong moment could have damaged the file.
void ReportSave(const WriteResult &result)
{
    std::string where = game.saveFileName;
    if (result.target != game.saveFileName)
    {
        where += " (" + result.target + ")";
    }
    const char *const reason = std::strerror(result.error);
    switch (result.outcome)
    {
        case WriteOutcome::Lost:
            std::fprintf(stderr, "zorvants: best score lost, cannot write %s: %s\n", where.c_str(), reason);
            break;
        case WriteOutcome::LeftUnreadable:
            std::fprintf(stderr, "zorvants: best score lost, %s cannot be read and is left as it is: %s\n",
                         where.c_str(), reason);
            break;
        case WriteOutcome::LeftReadOnly:
            std::fprintf(stderr, "zorvants: best score lost, %s cannot be written and is left as it is: %s\n",
                         where.c_str(), reason);
            break;
        case WriteOutcome::LeftLocked:
            std::fprintf(
                stderr,
                "zorvants: best score lost, %s stayed locked by another program and is left as it is: "
                "%s\n",
                where.c_str(), reason);
            break;
        case WriteOutcome::RewrittenInPlace:
            std::fprintf(
                stderr,
                "zorvants: best score written over %s in place, the write was not atomic (no temporary "
                "file could replace it: %s)\n",
                where.c_str(), reason);
            break;
        case WriteOutcome::Replaced:
        case WriteOutcome::WrittenThrough:
            break;
    }
}

std::string Record(const std::string &key, int32_t value)
{
    const std::array<uint8_t, 4> bytes = EncodeIntBytes(value);
    std::string record = key + separator;
    for (size_t i = 0; i < bytes.size(); i++)
    {
        record += (i > 0 ? "," : "") + std::to_string(bytes[i]);
    }
    return record;
}

// The value of the key's first line; false when there is none or it does not decode.
bool FindValue(const std::vector<std::string> &lines, const std::string &key, int32_t &value)
{
    const std::string *line = FindKeyLine(lines, key);
    if (line == nullptr)
    {
        return false;
    }
    try
    {
        value = DecodeValue(line->substr(key.size() + separatorLength));
        return true;
    }
    catch (const std::invalid_argument &)
    {
        return false;
    }
    catch (const std::out_of_range &)
    {
        return false;
    }
}

// Writes the records' lines. The file is read, changed and written under one lock, so every
// other line stays as the file holds it at that moment, whatever other games wrote since this
// one started, and each merge meets the value the file holds then.
void StoreRecords(const std::vector<SaveRecord> &records)
{
    const auto change = [&records](const std::string &old)
    {
        std::vector<std::string> lines = SplitLines(old);
        for (const SaveRecord &record : records)
        {
            int32_t saved = 0;
            const int32_t stored = FindValue(lines, record.key, saved)
                                       ? MergedValue(record.merge, saved, record.value)
                                       : record.value;
            const std::string line = Record(record.key, stored);
            bool replaced = false;
            for (std::string &existing : lines)
            {
                if (BelongsTo(existing, record.key))
                {
                    existing = line;
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
            {
                lines.push_back(line);
            }
        }
        std::string content;
        for (const std::string &line : lines)
        {
            content += line + "\n";
        }
        return content;
    };
    ReportSave(ChangeFileDurably(game.saveFileName, change));
}

// The key's value: 0 while saving is off or when no line belongs to the key, and malformed when
// the value does not decode.
int32_t ReadSavedInt(const std::string &key, int32_t malformed)
{
    if (!game.saveEnabled || !SaveHasKey(key))
    {
        return 0;
    }
    try
    {
        return SaveParseInt(key);
    }
    catch (const std::invalid_argument &)
    {
        return malformed;
    }
    catch (const std::out_of_range &)
    {
        return malformed;
    }
}
} // namespace

bool SaveHasKey(const std::string &key)
{
    const std::vector<std::string> lines = ReadSaveLines();
    return FindKeyLine(lines, key) != nullptr;
}

int32_t SaveParseInt(const std::string &key)
{
    const std::vector<std::string> lines = ReadSaveLines();
    const std::string *line = FindKeyLine(lines, key);
    if (line == nullptr)
    {
        return -1;
    }
    return DecodeValue(line->substr(key.size() + separatorLength));
}

int32_t SaveGetInt(const std::string &key)
{
    return ReadSavedInt(key, malformedValue);
}

std::array<uint8_t, 4> EncodeIntBytes(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>((bits >> 8) & 0xFF),
            static_cast<uint8_t>((bits >> 16) & 0xFF), static_cast<uint8_t>((bits >> 24) & 0xFF)};
}

int32_t MergedValue(SaveMerge merge, int32_t saved, int32_t value)
{
    switch (merge)
    {
        case SaveMerge::KeepGreater:
            return saved > value ? saved : value;
        case SaveMerge::KeepSmaller:
            return saved > 0 && (value <= 0 || saved < value) ? saved : value;
        case SaveMerge::Replace:
            break;
    }
    return value;
}

void SaveSetInt(const std::string &key, int32_t value)
{
    StoreRecords({{key, value, SaveMerge::Replace}});
}

void SaveRecords(const std::vector<SaveRecord> &records)
{
    if (!records.empty())
    {
        StoreRecords(records);
    }
}

std::vector<std::optional<int32_t>> SaveFindInts(const std::vector<std::string> &keys)
{
    std::vector<std::optional<int32_t>> values(keys.size());
    if (!game.saveEnabled)
    {
        return values;
    }
    const std::vector<std::string> lines = ReadSaveLines();
    for (size_t i = 0; i < keys.size(); i++)
    {
        int32_t value = 0;
        if (!keys[i].empty() && FindValue(lines, keys[i], value))
        {
            values[i] = value;
        }
    }
    return values;
}
