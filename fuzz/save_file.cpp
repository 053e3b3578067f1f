// The save file on any file content: the input is written to a scratch file of this process,
// read with every read function the game uses, then saved over with a best score and a best
// time, and removed again. The save must keep every other line as it was, the greater of the two
// best scores and the smaller of the two best times.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_target.h"
#include "save/circuit_records.h"
#include "save/save_file.h"
#include "state/game_state.h"

namespace
{

// Every input is saved, and a save syncs the disk twice: in memory, where a sync costs nothing,
// the fuzzer tries ten times more inputs.
std::string ScratchFile()
{
    const char *folder = std::getenv("TMPDIR");
    std::string base = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    if (folder == nullptr && access("/dev/shm", W_OK | X_OK) == 0)
    {
        base = "/dev/shm";
    }
    return base + "/zorvants-fuzz-save-" + std::to_string(getpid());
}

std::vector<std::string> Lines(const std::string &content)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size())
    {
        const size_t end = content.find('\n', start);
        lines.push_back(content.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? content.size() : end + 1;
    }
    return lines;
}

std::string ReadWhole(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The best score of a game that closes: taken from the input's last bytes, so the fuzzer tries
// bests below, equal to and above the file's; its best time from the four bytes before them.
int32_t ClosingValue(const uint8_t *data, size_t size, size_t skip)
{
    uint32_t bits = 0;
    for (size_t i = skip; i < skip + 4 && i < size; i++)
    {
        bits = (bits << 8) | data[size - 1 - i];
    }
    return static_cast<int32_t>(bits);
}

// The value of the key's first line, as SaveParseInt decodes it; empty for none or a malformed one.
std::optional<int32_t> Saved(const std::string &key)
{
    if (!SaveHasKey(key))
    {
        return std::nullopt;
    }
    try
    {
        return SaveParseInt(key);
    }
    catch (const std::invalid_argument &)
    {
    }
    catch (const std::out_of_range &)
    {
    }
    return std::nullopt;
}

// The line the key ends with: its first line replaced, or one added at the end.
void ExpectRecord(std::vector<std::string> &lines, const std::string &key, int32_t value)
{
    const std::array<uint8_t, 4> bytes = EncodeIntBytes(value);
    const std::string record = key + "||" + std::to_string(bytes[0]) + "," + std::to_string(bytes[1]) + "," +
                               std::to_string(bytes[2]) + "," + std::to_string(bytes[3]);
    for (std::string &line : lines)
    {
        if (line.rfind(key + "||", 0) == 0)
        {
            line = record;
            return;
        }
    }
    lines.push_back(record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = ScratchFile();
    const std::string content(reinterpret_cast<const char *>(data), size);
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    game.saveFileName = path;
    game.saveEnabled = true;
    game.bestScore = 0;
    game.bestTime = 0;
    raceKeys.score = "score";
    raceKeys.time = "time:c";

    const bool hasScore = SaveHasKey("score");
    bool decodes = false;
    int32_t saved = 0;
    try
    {
        saved = SaveParseInt("score");
        decodes = hasScore;
        // Without the key there is nothing to parse.
        if (!hasScore && saved != -1)
        {
            std::abort();
        }
    }
    catch (const std::invalid_argument &)
    {
    }
    catch (const std::out_of_range &)
    {
    }
    SaveGetInt("score");
    SaveGetInt("player");
    const std::optional<int32_t> savedTime = Saved("time:c");
    // One reading finds what the readers of one key each find.
    const std::vector<std::optional<int32_t>> found = SaveFindInts({"score", "time:c", "", "player"});
    if (found[0] != (decodes ? std::optional<int32_t>(saved) : std::nullopt) || found[1] != savedTime ||
        found[2] || found[3] != Saved("player"))
    {
        std::abort();
    }
    LoadBestScore();
    if (game.bestTime != (savedTime.value_or(0) > 0 ? *savedTime : 0))
    {
        std::abort();
    }

    // Every line stays but the score line, which holds the greater best, and the time line, which
    // holds the smaller time above 0; a line missing is added, the score's first.
    const int32_t best = ClosingValue(data, size, 0);
    const int32_t time = ClosingValue(data, size, 4);
    std::vector<std::string> expected = Lines(content);
    ExpectRecord(expected, "score", decodes && saved > best ? saved : best);
    if (time > 0)
    {
        const bool keepsSaved = savedTime.value_or(0) > 0 && *savedTime < time;
        ExpectRecord(expected, "time:c", keepsSaved ? *savedTime : time);
    }
    game.bestScore = best;
    game.bestTime = time;
    SaveBestScore();
    if (Lines(ReadWhole(path)) != expected)
    {
        std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
