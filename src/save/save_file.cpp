#include "save/save_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "shell/game_state.h"

namespace
{
const char *const separator = "||";

std::vector<std::string> ReadSaveLines()
{
    std::vector<std::string> lines;
    std::ifstream file(game.saveFileName);
    std::string line;
    while (file && std::getline(file, line))
    {
        lines.push_back(line);
    }
    return lines;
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

bool WriteAll(int fd, const std::string &content)
{
    size_t written = 0;
    while (written < content.size())
    {
        const ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// Writes the whole file beside the old one and renames it into place, so a crash, a kill or a
// full disk never leaves a truncated save behind: either the old content or the new one stays.
void ReplaceSaveFile(const std::string &content)
{
    const std::string temporary = game.saveFileName + ".tmp" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        return;
    }
    bool ok = WriteAll(fd, content) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (!ok || std::rename(temporary.c_str(), game.saveFileName.c_str()) != 0)
    {
        std::remove(temporary.c_str());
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
    return DecodeValue(line->substr(key.size() + 2));
}

int32_t SaveGetInt(const std::string &key)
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
        return 2147483647;
    }
    catch (const std::out_of_range &)
    {
        return 2147483647;
    }
}

std::array<uint8_t, 4> EncodeIntBytes(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>((bits >> 8) & 0xFF),
            static_cast<uint8_t>((bits >> 16) & 0xFF), static_cast<uint8_t>((bits >> 24) & 0xFF)};
}

void SaveSetInt(const std::string &key, int32_t value)
{
    std::vector<std::string> lines = ReadSaveLines();

    const std::array<uint8_t, 4> bytes = EncodeIntBytes(value);
    std::string record = key + separator;
    for (size_t i = 0; i < bytes.size(); i++)
    {
        record += (i > 0 ? "," : "") + std::to_string(bytes[i]);
    }

    bool replaced = false;
    for (std::string &line : lines)
    {
        if (BelongsTo(line, key))
        {
            line = record;
            replaced = true;
            break;
        }
    }
    if (!replaced)
    {
        lines.push_back(record);
    }

    std::string content;
    for (const std::string &line : lines)
    {
        content += line + "\n";
    }
    ReplaceSaveFile(content);
}

void LoadBestScore()
{
    if (!game.saveEnabled || !SaveHasKey("score"))
    {
        return;
    }
    // A value that does not decode is no score at all: it must not become the best score.
    // The line is rewritten well-formed at shutdown.
    int32_t stored = 0;
    try
    {
        stored = SaveParseInt("score");
    }
    catch (const std::invalid_argument &)
    {
        return;
    }
    catch (const std::out_of_range &)
    {
        return;
    }
    if (stored != 0)
    {
        game.bestScore = stored;
    }
}

void SaveBestScore()
{
    SaveSetInt("score", game.bestScore);
}
