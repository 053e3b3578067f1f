// Preloaded into the board (LD_PRELOAD) by the tests that cut its power, so they can put back the
// disk as its syncs left it. A killed process loses nothing the kernel holds, so only a record of
// what was synced can tell a durable answer from one that merely reached the page cache.
//
// For the files directly in the folder named by ZORVANTS_POWER_CUT_FOLDER, every fsync or
// fdatasync that succeeds copies the file's whole content to ZORVANTS_POWER_CUT_SHADOW/files/NAME
// (through a rename, so the copy is never torn); an fsync of the folder itself writes the names it
// holds then to ZORVANTS_POWER_CUT_SHADOW/names, one a line: a new name is only kept by the disk
// once its folder is synced, and so is a removal. Copying at the sync makes interposing the writes
// needless: what a sync keeps is what the file holds when it returns. Writes through shared memory
// (SQLite's -shm) are not synced and come back empty, as they would. sync and syncfs keep
// everything there.
//
// With ZORVANTS_POWER_CUT_LOSES=SUFFIX, syncs of the files whose names end with SUFFIX succeed
// and keep nothing, as a disk that lies about its cache: the tests show with it that they notice
// a lost sync.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{
using SyncFunction = int (*)(int fd);

pthread_mutex_t shadowLock = PTHREAD_MUTEX_INITIALIZER;

struct Watch
{
    std::string folder; // resolved, so the paths of descriptors compare with it
    std::string shadow;
    std::string loses;
};

const Watch &Watched()
{
    static const Watch watch = []
    {
        Watch made;
        const char *folder = getenv("ZORVANTS_POWER_CUT_FOLDER");
        const char *shadow = getenv("ZORVANTS_POWER_CUT_SHADOW");
        const char *loses = getenv("ZORVANTS_POWER_CUT_LOSES");
        char resolved[PATH_MAX];
        if (folder != nullptr && shadow != nullptr && realpath(folder, resolved) != nullptr)
        {
            made.folder = resolved;
            made.shadow = shadow;
            made.loses = loses != nullptr ? loses : "";
            mkdir((made.shadow + "/files").c_str(), 0755);
        }
        return made;
    }();
    return watch;
}

std::string PathOf(int fd)
{
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Writes the bytes to the shadow's file through a rename; the shadow is the test's record, not the
// board's disk, so it needs no sync of its own.
void KeepInShadow(const std::string &target, const std::string &bytes)
{
    const std::string partial = target + ".partial";
    const int out = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
    {
        return;
    }
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t step = write(out, bytes.data() + done, bytes.size() - done);
        if (step <= 0)
        {
            break;
        }
        done += static_cast<size_t>(step);
    }
    close(out);
    if (done == bytes.size())
    {
        rename(partial.c_str(), target.c_str());
    }
}

void KeepFile(const Watch &watch, const std::string &path, const std::string &name)
{
    if (!watch.loses.empty() && EndsWith(name, watch.loses))
    {
        return;
    }
    // A descriptor of its own reads the file whatever the board opened it for.
    const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
    {
        return;
    }
    std::string bytes;
    char buffer[1 << 16];
    ssize_t step = 0;
    while ((step = read(in, buffer, sizeof(buffer))) > 0)
    {
        bytes.append(buffer, static_cast<size_t>(step));
    }
    close(in);
    if (step == 0)
    {
        KeepInShadow(watch.shadow + "/files/" + name, bytes);
    }
}

void KeepNames(const Watch &watch)
{
    DIR *folder = opendir(watch.folder.c_str());
    if (folder == nullptr)
    {
        return;
    }
    std::string names;
    while (const dirent *entry = readdir(folder))
    {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
        {
            names += entry->d_name;
            names += '\n';
        }
    }
    closedir(folder);
    KeepInShadow(watch.shadow + "/names", names);
}

void KeepAll(const Watch &watch)
{
    KeepNames(watch);
    DIR *folder = opendir(watch.folder.c_str());
    if (folder == nullptr)
    {
        return;
    }
    std::vector<std::string> names;
    while (const dirent *entry = readdir(folder))
    {
        if (entry->d_type == DT_REG)
        {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(folder);
    for (const std::string &name : names)
    {
        KeepFile(watch, watch.folder + "/" + name, name);
    }
}

// Called once the real sync succeeded: what the disk now keeps of that descriptor.
void Synced(int fd)
{
    const Watch &watch = Watched();
    if (watch.folder.empty())
    {
        return;
    }
    const std::string path = PathOf(fd);
    // A file removed while open is synced to no name.
    if (path.empty() || EndsWith(path, " (deleted)"))
    {
        return;
    }
    pthread_mutex_lock(&shadowLock);
    if (path == watch.folder)
    {
        KeepNames(watch);
    }
    else if (path.size() > watch.folder.size() + 1 &&
             path.compare(0, watch.folder.size() + 1, watch.folder + "/") == 0 &&
             path.find('/', watch.folder.size() + 1) == std::string::npos)
    {
        KeepFile(watch, path, path.substr(watch.folder.size() + 1));
    }
    pthread_mutex_unlock(&shadowLock);
}

int CallSync(const char *name, int fd)
{
    const SyncFunction real = reinterpret_cast<SyncFunction>(dlsym(RTLD_NEXT, name));
    const int result = real != nullptr ? real(fd) : -1;
    if (result == 0)
    {
        Synced(fd);
    }
    return result;
}
} // namespace

extern "C" int fsync(int fd)
{
    return CallSync("fsync", fd);
}

extern "C" int fdatasync(int fd)
{
    return CallSync("fdatasync", fd);
}

extern "C" void sync()
{
    using WholeSync = void (*)();
    const WholeSync real = reinterpret_cast<WholeSync>(dlsym(RTLD_NEXT, "sync"));
    if (real != nullptr)
    {
        real();
    }
    const Watch &watch = Watched();
    if (!watch.folder.empty())
    {
        pthread_mutex_lock(&shadowLock);
        KeepAll(watch);
        pthread_mutex_unlock(&shadowLock);
    }
}

extern "C" int syncfs(int fd)
{
    const SyncFunction real = reinterpret_cast<SyncFunction>(dlsym(RTLD_NEXT, "syncfs"));
    const int result = real != nullptr ? real(fd) : -1;
    const Watch &watch = Watched();
    if (result == 0 && !watch.folder.empty())
    {
        pthread_mutex_lock(&shadowLock);
        KeepAll(watch);
        pthread_mutex_unlock(&shadowLock);
    }
    return result;
}
