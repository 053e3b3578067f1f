// Preloaded into the game (LD_PRELOAD) by the harness that tests, the soak and the benchmarks
// drive it with, so they can count what they wait for in frames shown. raylib ends every frame
// with one buffer swap; each swap appends one byte to the file named by
// ZORVANTS_FRAME_COUNT_FILE, so that file's size is the number of frames shown. Appending keeps
// the count readable at any moment without a torn value.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace
{
using SwapWindowFunction = void (*)(void *window);

int OpenCountFile()
{
    const char *name = std::getenv("ZORVANTS_FRAME_COUNT_FILE");
    if (name == nullptr || name[0] == '\0')
    {
        return -1;
    }
    return open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}
} // namespace

extern "C" void SDL_GL_SwapWindow(void *window)
{
    static const SwapWindowFunction swap =
        reinterpret_cast<SwapWindowFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static const int countFile = OpenCountFile();
    if (swap != nullptr)
    {
        swap(window);
    }
    if (countFile >= 0)
    {
        const char frame = 'f';
        [[maybe_unused]] const ssize_t written = write(countFile, &frame, 1);
    }
}
