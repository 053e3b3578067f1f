/*
 * Gives a test a temporary folder that is removed with its object, and a working directory that is
 * put back the same way. Failures while making or clearing the folder are not reported: an empty
 * path marks a folder that was never made, and clearing goes on as far as it can.
 */
#include "support/scratch_folder.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace
{
// Folders a test made read-only must be writable again before they can be emptied; links are
// left alone, so nothing outside the folder changes.
void MakeFoldersWritable(const fs::path &folder)
{
    std::error_code ignored;
    // The top folder comes first, since it cannot be listed without these permissions.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(folder, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
    {
        // The iterator enters a folder only on the next increment, so the folder is opened up
        // before its contents are read.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
        {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
}
} // namespace

ScratchFolder::ScratchFolder(const std::string &prefix)
{
    std::error_code noTemporaryFolder;
    const fs::path base = fs::temp_directory_path(noTemporaryFolder);
    if (noTemporaryFolder)
    {
        return;
    }
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the name it chose over the X's in place, so pattern holds the real path only
    // after it succeeds.
    if (mkdtemp(pattern.data()) != nullptr)
    {
        path = pattern;
    }
}

ScratchFolder::~ScratchFolder()
{
    if (path.empty())
    {
        return;
    }
    MakeFoldersWritable(path);
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

void ScratchFolder::Empty() const
{
    if (path.empty())
    {
        return;
    }
    MakeFoldersWritable(path);
    std::error_code ignored;
    // Removes the entries one by one, so the folder itself and its path stay valid.
    for (const fs::directory_entry &entry : fs::directory_iterator(path, ignored))
    {
        fs::remove_all(entry.path(), ignored);
    }
}

// The old folder is read in the initializer, before the body changes it.
ScopedWorkingDirectory::ScopedWorkingDirectory(const fs::path &folder) : previous(fs::current_path())
{
    fs::current_path(folder);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory()
{
    fs::current_path(previous);
}
