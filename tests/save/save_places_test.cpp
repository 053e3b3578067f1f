#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "save/circuit_records.h"
#include "save/save_file.h"
#include "save/save_folder.h"
#include "state/game_state.h"
#include "support/child_process.h"

namespace fs = std::filesystem;

namespace
{
const char *const before = "keep||me\nscore||1,0,0,0\n";
const char *const rewritten = "keep||me\nscore||52,158,0,0\n";
const char *const created = "score||52,158,0,0\n";
// What standard error says: every message but the one of a write in place holds scoreLost.
const char *const scoreLost = "best score lost";
const char *const lost = "best score lost, cannot write";
const char *const notWritten = "cannot be written and is left as it is";
const char *const notRead = "cannot be read and is left as it is";
const char *const inPlace = "not atomic";
// The umask of every saving child: a new file is 0666 less this.
const mode_t playerUmask = 027;

class SavePlaceTest : public SaveFolderTest
{
protected:
    // Places that need a user whom the permission bits bind, when the test runs as root and no
    // such user can be had, and why not.
    std::vector<std::string> notTried;
    std::string whyNotTried;

    // Empties the folder and builds the place in it; false when the place needs another user and
    // there is none.
    bool BuildPlace(const char *place, void (*build)(const fs::path &), bool asOtherUser)
    {
        if (asOtherUser)
        {
            const fs::path reach = folder;
            const ChildRun probe =
                RunInChild(true, [&reach] { return access(reach.c_str(), R_OK | X_OK) == 0 ? 0 : 1; });
            if (probe.status != 0)
            {
                whyNotTried = probe.status == cannotSwitchUser
                                  ? "running as root and unable to become the user nobody"
                                  : "the user nobody cannot reach the scratch folder " + folder.string();
                notTried.push_back(place);
                return false;
            }
        }
        scratch.Empty();
        SetUp();
        build(folder);
        return true;
    }

    void SkipIfPlacesWereNotTried()
    {
        if (!notTried.empty())
        {
            GTEST_SKIP() << notTried.size() << " places not tried, " << whyNotTried;
        }
    }
};

// One entry of a folder as a save could change it.
struct Entry
{
    std::string kind; // "file", "folder", "link to <target>", "other"
    uid_t owner = 0;
    mode_t mode = 0;
    std::string content;
    // A file left as it was keeps its inode; one replaced gets another.
    ino_t inode = 0;

    bool operator==(const Entry &) const = default;
};

void PrintTo(const Entry &entry, std::ostream *out)
{
    *out << entry.kind << " owner " << entry.owner << " mode 0" << std::oct << entry.mode << std::dec
         << " inode " << entry.inode << " \"" << entry.content.substr(0, 60)
         << (entry.content.size() > 60 ? "...\"" : "\"");
}

std::string ReadFile(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Everything under the folder, so a test sees whatever a save touched besides the file it should.
std::map<std::string, Entry> Snapshot(const fs::path &folder)
{
    std::map<std::string, Entry> entries;
    for (const auto &item : fs::recursive_directory_iterator(folder))
    {
        struct stat status = {};
        if (lstat(item.path().c_str(), &status) != 0)
        {
            continue;
        }
        Entry entry;
        entry.owner = status.st_uid;
        entry.mode = status.st_mode & 07777;
        entry.inode = status.st_ino;
        if (S_ISLNK(status.st_mode))
        {
            entry.kind = "link to " + fs::read_symlink(item.path()).string();
            entry.mode = 0;
        }
        else if (S_ISDIR(status.st_mode))
        {
            entry.kind = "folder";
        }
        else if (S_ISREG(status.st_mode))
        {
            entry.kind = "file";
            entry.content = ReadFile(item.path());
        }
        else
        {
            entry.kind = "other";
        }
        entries[item.path().lexically_relative(folder).string()] = entry;
    }
    return entries;
}

void WriteFile(const fs::path &path, const std::string &content, mode_t mode)
{
    std::ofstream(path, std::ios::binary) << content;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

void MakeLink(const fs::path &target, const fs::path &link)
{
    fs::create_symlink(target, link);
}

// True for a device that takes no byte because it is full.
bool RefusesWrites(const fs::path &device)
{
    const int fd = open(device.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    const bool full = write(fd, "x", 1) < 0 && errno == ENOSPC;
    close(fd);
    return full;
}

// A folder the player may read but not write to.
void Seal(const fs::path &folder)
{
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
}

// The places a save may find. Each builds its place in the scratch folder.
void NothingYet(const fs::path &)
{
}

void PrivateFile(const fs::path &f)
{
    WriteFile(f / "sav", before, 0600);
}

void FileOfAnotherUser(const fs::path &f)
{
    WriteFile(f / "sav", before, 0604);
    GiveToOtherUser(f / "sav");
}

// The player's own save, made read-only, in the player's own folder: renaming a new file over it
// would work, and must not be done.
void ReadOnlyFile(const fs::path &f)
{
    WriteFile(f / "sav", before, 0444);
    GiveToOtherUser(f / "sav");
    GiveToOtherUser(f);
}

// Another user's save that the player may read but not write, in the player's own folder.
void ReadOnlyFileOfAnotherUser(const fs::path &f)
{
    WriteFile(f / "sav", before, 0644);
    GiveToOtherUser(f);
}

void SealedWritable(const fs::path &f)
{
    WriteFile(f / "sav", before, 0600);
    GiveToOtherUser(f / "sav");
    Seal(f);
}

void SealedReadOnly(const fs::path &f)
{
    WriteFile(f / "sav", before, 0400);
    GiveToOtherUser(f / "sav");
    Seal(f);
}

// A save the player can write but not read: replacing it would lose what it holds.
void WriteOnlyFile(const fs::path &f)
{
    WriteFile(f / "sav", before, 0200);
    GiveToOtherUser(f / "sav");
}

void AbsoluteLink(const fs::path &f)
{
    fs::create_directory(f / "data");
    WriteFile(f / "data" / "real", before, 0600);
    MakeLink(f / "data" / "real", f / "sav");
}

void RelativeLink(const fs::path &f)
{
    fs::create_directory(f / "data");
    WriteFile(f / "data" / "real", before, 0640);
    MakeLink("data/real", f / "sav");
}

// A file of the player's named like the old fixed temporary name sits beside the end of the chain,
// where the save makes its own temporary file.
void LinkChain(const fs::path &f)
{
    fs::create_directory(f / "data");
    fs::create_directory(f / "store");
    WriteFile(f / "store" / "real", before, 0600);
    WriteFile(f / "store" / "real.tmp", std::string(70000, 'z'), 0600);
    MakeLink("../store/real", f / "data" / "hop");
    MakeLink("data/hop", f / "sav");
}

void LinkToAFileNotMadeYet(const fs::path &f)
{
    fs::create_directory(f / "data");
    MakeLink("data/new", f / "sav");
}

void LinkIntoAMissingFolder(const fs::path &f)
{
    MakeLink("nowhere/real", f / "sav");
}

void LoopOfLinks(const fs::path &f)
{
    MakeLink("loop", f / "sav");
    MakeLink("sav", f / "loop");
}

void FolderNamedSav(const fs::path &f)
{
    fs::create_directory(f / "sav");
    WriteFile(f / "sav" / "keep", "x", 0644);
}

// Files named like temporary files, of the player's or of an older game's: none of them is this
// save's to remove.
void FilesNamedLikeTemporaries(const fs::path &f)
{
    WriteFile(f / "sav", before, 0600);
    WriteFile(f / "sav.tmp", std::string(70000, 'z'), 0644);
    WriteFile(f / "sav.tmp4242", "left by an older game", 0644);
    WriteFile(f / "sav.bak", "the player's own copy", 0644);
    WriteFile(f / "notes", "sav.tmp", 0644);
    WriteFile(f / ".sav.zorvants-save.", "no random part", 0644);
}

void TemporaryIsLink(const fs::path &f)
{
    WriteFile(f / "sav", before, 0600);
    fs::create_directory(f / "data");
    WriteFile(f / "data" / "victim", "not the save", 0644);
    MakeLink(f / "data" / "victim", f / "sav.tmp");
}

void TemporaryIsFolder(const fs::path &f)
{
    WriteFile(f / "sav", before, 0600);
    fs::create_directory(f / "sav.tmp");
    WriteFile(f / "sav.tmp" / "keep", "x", 0644);
}

// What a child process does; its exit status tells the test whether it went as expected.
int SaveAScore()
{
    umask(playerUmask);
    SaveSetInt("score", 40500);
    return 0;
}

// A score read from where there is none would show as a best score other than 123.
int LoadAndSaveAScore()
{
    game.bestScore = 123;
    LoadBestScore();
    if (game.bestScore != 123)
    {
        return 1;
    }
    return SaveAScore();
}

int LoadNothing()
{
    game.bestScore = 123;
    LoadBestScore();
    const bool nothing = !SaveHasKey("score") && SaveParseInt("score") == -1 && SaveGetInt("score") == 0;
    return nothing && game.bestScore == 123 ? 0 : 1;
}

struct PlaceCase
{
    const char *place;
    void (*build)(const fs::path &folder);
    // Run the save as a user whom the permission bits bind (root writes anywhere).
    bool asOtherUser;
    // The place holds a file of the tests' user that the save's user may not write: only when the
    // tests run as root is the save's user another one.
    bool needsAnotherOwner;
    // The file that holds the save afterwards, relative to the folder; "" when nothing may change.
    const char *holder;
    const char *content;
    mode_t mode;
    // What standard error says, with the save's path and the reason; "" when it stays silent.
    const char *report;
    int reason;
};

TEST_F(SavePlaceTest, EveryPlaceGetsTheScoreOrSaysWhyNot)
{
    const PlaceCase cases[] = {
        {"new file", NothingYet, false, false, "sav", created, 0640, "", 0},
        {"private file", PrivateFile, false, false, "sav", rewritten, 0600, "", 0},
        {"another user's file", FileOfAnotherUser, false, false, "sav", rewritten, 0604, "", 0},
        {"read-only file", ReadOnlyFile, true, false, "", "", 0, notWritten, EACCES},
        {"another user's read-only file", ReadOnlyFileOfAnotherUser, true, true, "", "", 0, notWritten,
         EACCES},
        {"sealed folder, writable file", SealedWritable, true, false, "sav", rewritten, 0600, inPlace,
         EACCES},
        {"sealed folder, read-only file", SealedReadOnly, true, false, "", "", 0, notWritten, EACCES},
        {"sealed folder, no file", Seal, true, false, "", "", 0, lost, EACCES},
        {"write-only file", WriteOnlyFile, true, false, "", "", 0, notRead, EACCES},
        {"absolute link", AbsoluteLink, false, false, "data/real", rewritten, 0600, "", 0},
        {"relative link", RelativeLink, false, false, "data/real", rewritten, 0640, "", 0},
        {"chain of links", LinkChain, false, false, "store/real", rewritten, 0600, "", 0},
        {"link to a new file", LinkToAFileNotMadeYet, false, false, "data/new", created, 0640, "", 0},
        {"link into no folder", LinkIntoAMissingFolder, false, false, "", "", 0, lost, ENOENT},
        {"loop of links", LoopOfLinks, false, false, "", "", 0, lost, ELOOP},
        {"folder named sav", FolderNamedSav, false, false, "", "", 0, lost, EISDIR},
        {"files named like temporaries", FilesNamedLikeTemporaries, false, false, "sav", rewritten, 0600, "",
         0},
        {"link named sav.tmp", TemporaryIsLink, false, false, "sav", rewritten, 0600, "", 0},
        {"folder named sav.tmp", TemporaryIsFolder, false, false, "sav", rewritten, 0600, "", 0},
    };
    for (const PlaceCase &c : cases)
    {
        SCOPED_TRACE(c.place);
        if (c.needsAnotherOwner && geteuid() != 0)
        {
            whyNotTried = "not running as root, so the save's user owns every file the test makes";
            notTried.push_back(c.place);
            continue;
        }
        if (!BuildPlace(c.place, c.build, c.asOtherUser))
        {
            continue;
        }
        const std::map<std::string, Entry> start = Snapshot(folder);

        const ChildRun run = RunInChild(c.asOtherUser, SaveAScore);
        ASSERT_EQ(run.status, 0) << run.errors;

        // Nothing but the holder changes: no file is taken away, no temporary file stays.
        const std::map<std::string, Entry> end = Snapshot(folder);
        std::map<std::string, Entry> expected = start;
        if (*c.holder != '\0')
        {
            const auto old = start.find(c.holder);
            const uid_t owner = old != start.end() ? old->second.owner : geteuid();
            const auto now = end.find(c.holder);
            const ino_t inode = now != end.end() ? now->second.inode : 0;
            expected[c.holder] = Entry{"file", owner, c.mode, c.content, inode};
        }
        EXPECT_EQ(end, expected);

        if (*c.report == '\0')
        {
            EXPECT_EQ(run.errors, "");
        }
        else
        {
            EXPECT_NE(run.errors.find(c.report), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find(game.saveFileName), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find(std::strerror(c.reason)), std::string::npos) << run.errors;
            EXPECT_EQ(run.errors.find(scoreLost) != std::string::npos, c.report != inPlace) << run.errors;
        }
    }
    SkipIfPlacesWereNotTried();
}

TEST_F(SavePlaceTest, FullDeviceLosesOnlyThisRunsScore)
{
    // A private node of the full device, so a save that wrongly replaced it could do no harm; where
    // no working node can be made, the system's own, saved to by a user who cannot create files
    // beside it.
    fs::path device = folder / "full";
    bool asOtherUser = false;
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0 || !RefusesWrites(device))
    {
        fs::remove(device);
        device = "/dev/full";
        asOtherUser = true;
        if (!fs::is_character_file(device) || !RefusesWrites(device))
        {
            GTEST_SKIP() << "no full device on this system";
        }
    }
    MakeLink(device, folder / "sav");
    const std::map<std::string, Entry> start = Snapshot(folder);

    const ChildRun run = RunInChild(asOtherUser, LoadAndSaveAScore);
    if (run.status == cannotSwitchUser)
    {
        GTEST_SKIP() << "no device node can be made and, running as root, the user nobody cannot be had";
    }
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find(lost), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(game.saveFileName), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(std::strerror(ENOSPC)), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::is_character_file(device));
    for (const auto &entry : fs::directory_iterator(device.parent_path()))
    {
        EXPECT_NE(
            entry.path().filename().string().rfind("." + device.filename().string() + ".zorvants-save.", 0),
            0)
            << entry.path();
    }
    EXPECT_EQ(Snapshot(folder), start);
}

void EmptyFolderNamedSav(const fs::path &f)
{
    fs::create_directory(f / "sav");
}

void UnreadableFile(const fs::path &f)
{
    WriteFile(f / "sav", "score||52,158,0,0\n", 0);
}

// Opening a pipe without a writer would wait for ever.
void Pipe(const fs::path &f)
{
    ASSERT_EQ(mkfifo((f / "sav").c_str(), 0644), 0);
}

// Endless bytes without a newline would fill the memory.
void LinkToEndlessZeros(const fs::path &f)
{
    MakeLink("/dev/zero", f / "sav");
}

struct ReadCase
{
    const char *place;
    void (*build)(const fs::path &folder);
    bool asOtherUser;
};

TEST_F(SavePlaceTest, SavesThatCannotBeReadLoadNothing)
{
    const ReadCase cases[] = {
        {"a folder named sav", EmptyFolderNamedSav, false},
        {"a file the player may not read", UnreadableFile, true},
        {"a pipe", Pipe, false},
        {"a link to endless zeros", LinkToEndlessZeros, false},
    };
    for (const ReadCase &c : cases)
    {
        SCOPED_TRACE(c.place);
        if (!BuildPlace(c.place, c.build, c.asOtherUser))
        {
            continue;
        }
        const ChildRun run = RunInChild(c.asOtherUser, LoadNothing);
        EXPECT_EQ(run.status, 0) << run.errors;
    }
    SkipIfPlacesWereNotTried();
}

TEST_F(SavePlaceTest, GarbageAroundTheScoreIsReadAndKeptByteForByte)
{
    // 100,000 lines of random bytes (no newlines), decoys that are not the score line, one long line,
    // a carriage return: all carried along as they are.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 80);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::string> lines;
    for (int i = 0; i < 100000; i++)
    {
        std::string line;
        for (int n = length(random); n > 0; n--)
        {
            const char c = static_cast<char>(byte(random));
            line += c == '\n' ? '\0' : c;
        }
        if (line.rfind("score||", 0) == 0)
        {
            line[0] = 'S';
        }
        lines.push_back(line);
    }
    lines[10] = "scores||9,9,9,9";
    lines[20] = "score|1,0,0,0";
    lines[30] = " score||1,0,0,0";
    lines[40] = std::string(1 << 20, '|');
    lines[50] = "keep||\r";
    lines[70000] = "score||52,158,0,0";
    lines[80000] = "score||1,0,0,0";
    lines.push_back("no newline at the end");
    std::string content;
    for (const std::string &line : lines)
    {
        content += line + "\n";
    }
    WriteSave(content.substr(0, content.size() - 1));

    LoadBestScore();
    EXPECT_EQ(game.bestScore, 40500);

    SaveSetInt("score", -11200);
    lines[70000] = "score||64,212,255,255";
    std::string expected;
    for (const std::string &line : lines)
    {
        expected += line + "\n";
    }
    EXPECT_TRUE(ReadSave() == expected) << "the rewritten file differs from the one read";
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
}

// A temporary file of a save of "sav": hidden, named after the game, with the six random
// characters of an exclusive creation.
bool IsSaveTemporary(const std::string &name)
{
    return std::regex_match(name, std::regex("\\.sav\\.zorvants-save\\.[A-Za-z0-9]{6}"));
}

TEST_F(SavePlaceTest, KilledSavesNeverDamageTheFile)
{
    // Kills land at random moments of saves that run back to back: before, while and after the
    // temporary file is written and renamed. The file must always hold one whole save. A save killed
    // before its rename leaves its temporary file, under a name that says whose it is; no save
    // removes a file it did not make, so the later ones leave it too.
    const std::string carried = "bulk||" + std::string(256 * 1024, 'b') + "\n";
    const std::string first = carried + "score||52,158,0,0\n";
    const std::string second = carried + "score||64,212,255,255\n";
    WriteSave(first);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> delay(0, 20000);
    for (int round = 0; round < 40; round++)
    {
        const pid_t pid = StartChild(
            []
            {
                for (int32_t score = 40500;; score = score == 40500 ? -11200 : 40500)
                {
                    SaveSetInt("score", score);
                }
                return 0;
            });
        ASSERT_GE(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);

        const std::string saved = ReadSave();
        ASSERT_TRUE(saved == first || saved == second)
            << "round " << round << ": " << saved.size() << " bytes";
        for (const std::string &name : StrayFiles())
        {
            ASSERT_TRUE(IsSaveTemporary(name)) << name;
        }
    }
    const std::vector<std::string> leftovers = StrayFiles();
    RecordProperty("temporaryFilesLeftByKills", static_cast<int>(leftovers.size()));
    SaveSetInt("score", 40500);
    EXPECT_EQ(ReadSave(), first);
    EXPECT_EQ(StrayFiles(), leftovers);
}
} // namespace
