/*
 * Gives the save tests a fresh game in a scratch folder and a way to run a save in a separate
 * process. SetUp puts folder and game back to a known state, and the read and write helpers work
 * on the path it stores in the game, so it must run first. RunInChild forks a body under limits,
 * collects its standard error through a pipe until the end, then reaps it and reports both.
 */
#include "save/save_folder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "state/game_state.h"
#include "support/address_sanitizer.h"
#include "support/child_process.h"
#include "support/game_stores.h"

namespace fs = std::filesystem;

namespace
{
const unsigned childSeconds = 60;
const rlim_t childMemory = rlim_t{2} << 30;

uid_t OtherUserId()
{
    const passwd *entry = getpwnam("nobody");
    return entry != nullptr ? entry->pw_uid : 65534;
}

gid_t OtherGroupId()
{
    const passwd *entry = getpwnam("nobody");
    return entry != nullptr ? entry->pw_gid : 65534;
}
} // namespace

void SaveFolderTest::SetUp()
{
    ASSERT_FALSE(folder.empty());
    // The folder is the tests' again, should a case before have handed it to another user.
    ASSERT_EQ(chown(folder.c_str(), geteuid(), getegid()), 0);
    // A case before may have taken away write permission, which would stop the next save from
    // creating its file.
    fs::permissions(folder, fs::perms(0755));
    ResetGameStores();
    game.saveFileName = (folder / "sav").string();
    game.saveEnabled = true;
}

void SaveFolderTest::WriteSave(const std::string &content)
{
    std::ofstream(game.saveFileName, std::ios::binary) << content;
}

std::string SaveFolderTest::ReadSave()
{
    // A missing file reads as an empty string, the same as an empty one.
    std::ifstream file(game.saveFileName, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> SaveFolderTest::StrayFiles()
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
    {
        if (entry.path().filename() != "sav")
        {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

ChildRun RunInChild(bool asOtherUser, const std::function<int()> &body)
{
    ChildRun run;
    int channel[2];
    if (pipe(channel) != 0)
    {
        return run;
    }
    const pid_t pid = StartChild(
        [&]
        {
            close(channel[0]);
            close(channel[1]);
            alarm(childSeconds);
            // An address sanitizer has reserved terabytes already; there the alarm alone stops a
            // read without end.
            if (!addressSanitizer)
            {
                const rlimit memory = {childMemory, childMemory};
                setrlimit(RLIMIT_AS, &memory);
            }
            // The groups go first: once setuid has given up root, the process may no longer change
            // them.
            if (asOtherUser && geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(OtherGroupId()) != 0 || setuid(OtherUserId()) != 0))
            {
                return cannotSwitchUser;
            }
            return body();
        },
        channel[1]);
    // While the parent held this end open, the read below would never see the end of the pipe.
    close(channel[1]);
    if (pid < 0)
    {
        close(channel[0]);
        return run;
    }
    char buffer[4096];
    // Drained before waitpid, since a child that fills the pipe blocks until someone reads it.
    while (true)
    {
        const ssize_t n = read(channel[0], buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            break;
        }
        run.errors.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // A child stopped by the alarm gives 128 + 14 = 142 on Linux.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

void GiveToOtherUser(const fs::path &path)
{
    // lchown changes a link itself, not the file it leads to.
    if (geteuid() == 0 && lchown(path.c_str(), OtherUserId(), OtherGroupId()) != 0)
    {
        ADD_FAILURE() << "cannot hand " << path << " to nobody";
    }
}
