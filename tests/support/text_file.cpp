/*
 * Reads and writes whole files in binary mode, so no line endings are translated.
 */
#include "support/text_file.h"

#include <fstream>
#include <sstream>

std::string ReadWholeFile(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::filesystem::path &path, const std::string &text)
{
    // A bare file name has an empty parent path, which names no folder to make.
    if (path.has_parent_path())
    {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
