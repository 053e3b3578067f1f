#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

// Each test gets its own scratch folder, removed however the test ends, with the save file "sav"
// in it.
class SaveFolderTest : public ::testing::Test
{
protected:
    ScratchFolder scratch{"zorvants-save"};
    const std::filesystem::path &folder = scratch.path;

    // A fresh game saving into the folder; a case of a table can start again from here.
    void SetUp() override;

    void WriteSave(const std::string &content);
    std::string ReadSave();
    // Everything in the folder besides the save itself, sorted: a failed save must leave no debris.
    std::vector<std::string> StrayFiles();
};

struct ChildRun
{
    // The exit status, or 128 plus the signal that ended the child.
    int status = -1;
    // What the child wrote to standard error.
    std::string errors;
};

// Exit status of a child that was to run as another user and could not become one.
constexpr int cannotSwitchUser = 77;

// Runs `body` in a forked child and returns its exit status (the body's result) and its standard
// error. Root writes anywhere whatever the permission bits say, so with `asOtherUser` a child of
// root first becomes the user "nobody"; a child of anyone else stays who it is. A child that blocks
// or reads without end is stopped by an alarm and a memory cap instead of holding up the tests.
ChildRun RunInChild(bool asOtherUser, const std::function<int()> &body);

// Hands a file to "nobody" when the tests run as root, so that, run as "nobody", the save may write
// it; anyone else owns the file already.
void GiveToOtherUser(const std::filesystem::path &path);
