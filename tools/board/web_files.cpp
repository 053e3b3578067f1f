/*
 * Finds the file that a request path names inside a folder and reads it whole into memory with its
 * content type. FindWebFile resolves folder and file to real paths, compares them with Inside, and
 * checks kind and size before reading. Each early return leaves the status at its default of 404.
 */
#include "board/web_files.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace
{
constexpr std::uintmax_t largestFile = 64u << 20;

const std::array<std::pair<const char *, const char *>, 12> types = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".css", "text/css"},
    {".json", "application/json"},
    {".png", "image/png"},
    {".ico", "image/x-icon"},
    {".svg", "image/svg+xml"},
    {".ogg", "audio/ogg"},
    {".txt", "text/plain; charset=utf-8"},
}};

std::string TypeOf(const std::filesystem::path &file)
{
    // Only the last ending counts, dot included: "app.min.js" gives ".js". Case matters, so ".PNG"
    // falls to the default type.
    const std::string extension = file.extension().string();
    for (const auto &[ending, type] : types)
    {
        if (extension == ending)
        {
            return type;
        }
    }
    return "application/octet-stream";
}

// Compares whole path components: for the folder /srv/page, the file /srv/page2/a fails at
// "page2", where a comparison of characters would accept it.
bool Inside(const std::filesystem::path &folder, const std::filesystem::path &file)
{
    auto f = folder.begin();
    auto p = file.begin();
    for (; f != folder.end(); ++f, ++p)
    {
        if (p == file.end() || *f != *p)
        {
            return false;
        }
    }
    return true;
}
} // namespace

WebFile FindWebFile(const std::string &folder, const std::string &path)
{
    WebFile file;
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
    {
        return file;
    }
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    if (error)
    {
        return file;
    }
    // Without its slash the path is joined below the root. "//etc/x" still leaves an absolute
    // path, which replaces the root in the join and is then turned down by Inside.
    std::string relative = path.substr(1);
    if (relative.empty() || relative.back() == '/')
    {
        relative += "index.html";
    }
    // The real path, every link followed, must still be inside the folder.
    const std::filesystem::path found = std::filesystem::canonical(root / relative, error);
    if (error || !Inside(root, found) || !std::filesystem::is_regular_file(found, error) ||
        std::filesystem::file_size(found, error) > largestFile || error)
    {
        return file;
    }
    std::ifstream stream(found, std::ios::binary);
    file.contents.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    // A file that could not be opened is neither good nor at its end, and gives 404.
    if (!stream.good() && !stream.eof())
    {
        return WebFile{};
    }
    file.status = 200;
    file.type = TypeOf(found);
    return file;
}
