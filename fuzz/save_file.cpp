// The save file on any file content: the input is written to a scratch file of this process,
// read with every read function the game uses, then saved over with a best score, and removed
// again. The save must keep every other line as it was and the greater of the two best scores.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_target.h"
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
// bests below, equal to and above the file's.
int32_t ClosingBest(const uint8_t *data, size_t size)
{
    uint32_t bits = 0;
    for (size_t i = 0; i < 4 && i < size; i++)
    {
        bits = (bits << 8) | data[size - 1 - i];
    }
    return static_cast<int32_t>(bits);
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
    game.bestScoreKey = "score";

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
    LoadBestScore();

    // Every line stays but the score line, which holds the greater best; without one, it is added.
    const int32_t best = ClosingBest(data, size);
    std::vector<std::string> expected = Lines(content);
    const int32_t kept = decodes && saved > best ? saved : best;
    const std::array<uint8_t, 4> bytes = EncodeIntBytes(kept);
    const std::string record = "score||" + std::to_string(bytes[0]) + "," + std::to_string(bytes[1]) + "," +
                               std::to_string(bytes[2]) + "," + std::to_string(bytes[3]);
    bool replaced = false;
    for (std::string &line : expected)
    {
        if (line.rfind("score||", 0) == 0)
        {
            line = record;
            replaced = true;
            break;
        }
    }
    if (!replaced)
    {
        expected.push_back(record);
    }
    game.bestScore = best;
    SaveBestScore();
    if (Lines(ReadWhole(path)) != expected)
    {
        std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
