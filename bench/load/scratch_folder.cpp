/*
 * Keeps the paths of the folder and its files in static arrays that normal calls, the exit handler
 * and the signal handler share, so one routine cleans up for all three. The folder has to be made
 * before a file is written. Explicit removal empties the list, leaving the exit handler nothing to
 * do.
 */
#include "load/scratch_folder.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace
{

// Kept as plain characters, so that a signal handler can remove the files without allocating.
constexpr size_t maxFiles = 32;
constexpr size_t maxPath = 512;
char folderPath[maxPath] = {};
char filePaths[maxFiles][maxPath] = {};
volatile std::sig_atomic_t fileCount = 0;

void RemoveAll()
{
    for (std::sig_atomic_t i = 0; i < fileCount; i++)
    {
        unlink(filePaths[i]);
    }
    // The files go first, as rmdir removes only an empty folder.
    if (folderPath[0] != '\0')
    {
        rmdir(folderPath);
    }
}

void RemoveOnSignal(int signal)
{
    RemoveAll();
    // With the default action restored, raising the signal again ends the program by that signal.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

std::string MakeScratchFolder()
{
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "zorvants_bench_load.XXXXXX").string();
    if (pattern.size() >= maxPath)
    {
        return "";
    }
    // mkdtemp replaces the X's in place, so it works directly on the static array.
    std::strcpy(folderPath, pattern.c_str());
    if (mkdtemp(folderPath) == nullptr)
    {
        folderPath[0] = '\0';
        return "";
    }
    std::atexit(RemoveAll);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        std::signal(signal, RemoveOnSignal);
    }
    return folderPath;
}

std::string WriteScratchFile(const std::string &name, std::string_view bytes)
{
    const std::string path = std::string(folderPath) + "/" + name;
    if (folderPath[0] == '\0' || fileCount == maxFiles || path.size() >= maxPath)
    {
        return "";
    }
    // Listed before it exists, so that no signal can leave it behind.
    std::strcpy(filePaths[fileCount], path.c_str());
    fileCount = fileCount + 1;
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return "";
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition, so the file is closed even after a short write.
    ok = std::fclose(file) == 0 && ok;
    return ok ? path : "";
}

void RemoveScratchFolder()
{
    RemoveAll();
    fileCount = 0;
    folderPath[0] = '\0';
}
