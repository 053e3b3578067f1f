#pragma once

#include <filesystem>
#include <string>

// A fresh folder of its own under the system's temporary folder, for the files a test makes.
// It goes, with everything in it, when the object goes: however the test ends, an assertion
// that returns early included. path stays empty when no folder could be made.
struct ScratchFolder
{
    std::filesystem::path path;

    explicit ScratchFolder(const std::string &prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    // Removes everything inside, so one test can start again from an empty folder.
    void Empty() const;
};

// Makes the given folder the working directory for the object's lifetime, so the game's
// "./assets" paths resolve inside a fixture.
struct ScopedWorkingDirectory
{
    std::filesystem::path previous;
    explicit ScopedWorkingDirectory(const std::filesystem::path &folder);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory &) = delete;
    ScopedWorkingDirectory &operator=(const ScopedWorkingDirectory &) = delete;
};
