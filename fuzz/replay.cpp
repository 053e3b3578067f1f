// Replays saved inputs through a fuzz target's entry, as libFuzzer runs one input: every file
// named on the command line and every file of every folder named (a folder that does not exist
// holds nothing). A crash or a sanitizer report fails the run, and so does finding no input at
// all, so that a wrong path cannot pass unnoticed.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_target.h"

namespace fs = std::filesystem;

namespace
{

std::vector<fs::path> InputFiles(const fs::path &path)
{
    std::vector<fs::path> files;
    if (fs::is_directory(path))
    {
        for (const fs::directory_entry &entry : fs::directory_iterator(path))
        {
            if (entry.is_regular_file())
            {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
    }
    else if (fs::is_regular_file(path))
    {
        files.push_back(path);
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    size_t replayed = 0;
    for (int i = 1; i < argc; i++)
    {
        for (const fs::path &file : InputFiles(argv[i]))
        {
            std::ifstream stream(file, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(stream)),
                                          std::istreambuf_iterator<char>());
            // Named before it runs, so the input of a crash is the last one printed.
            std::printf("%s\n", file.c_str());
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
            replayed++;
        }
    }
    std::printf("%zu inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
