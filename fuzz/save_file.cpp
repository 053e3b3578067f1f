// The save file's reading side on any file content: the input is written to a scratch file of
// this process, read with every read function the game uses, and removed again.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "fuzz_target.h"
#include "save/save_file.h"
#include "state/game_state.h"

namespace
{

std::string ScratchFile()
{
    const char *folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/zorvants-fuzz-save-" +
           std::to_string(getpid());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = ScratchFile();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    game.saveFileName = path;
    game.saveEnabled = true;
    game.bestScore = 0;

    const bool hasScore = SaveHasKey("score");
    try
    {
        const int32_t parsed = SaveParseInt("score");
        // Without the key there is nothing to parse.
        if (!hasScore && parsed != -1)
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
    std::remove(path.c_str());
    return 0;
}
