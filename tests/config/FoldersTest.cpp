/*
 * Checks how WorkspaceFolders::Compute turns a KnownFolders record into the program's paths, and
 * how CreateMissing then builds them on disk. Without an override, the workspace sits under the
 * common documents folder, while pictures and documents stay in the user's own folders. With
 * workspaceOverride set, every derived folder, temp included, lives inside the override.
 * CreateMissing is a separate call made after Compute, and it reports a workspace it cannot make
 * by throwing std::runtime_error with the path in the message.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "config/folders/Folders.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

TEST(WorkspaceFolders, SharedDocumentsByDefault) {
    KnownFolders known;
    known.program = "/opt/tesselux/bin";
    known.temp = "/tmp";
    known.pictures = "/home/op/Pictures";
    known.documents = "/home/op/Documents";
    known.commonDocuments = "/home/op/Public";
    // Only the program folder gains a trailing separator; the other paths derived here end without
    // one.
    const auto folders = WorkspaceFolders::Compute(known);
    EXPECT_EQ(folders.ProgramFolder, "/opt/tesselux/bin/");
    EXPECT_EQ(folders.TempFolder, "/tmp/Tesselux");
    EXPECT_EQ(folders.WorkspaceFolder, "/home/op/Public/Orvelle/Tesselux");
    EXPECT_EQ(folders.SettingsFile, "/home/op/Public/Orvelle/Tesselux/Settings/Tesselux.ini");
    EXPECT_EQ(folders.LibraryCacheFile, "/home/op/Public/Orvelle/Tesselux/Settings/library.dat");
    EXPECT_EQ(folders.RecordingFolder, "/home/op/Public/Orvelle/Tesselux/Recordings");
    EXPECT_EQ(folders.PicturesFolder, "/home/op/Pictures");
    EXPECT_EQ(folders.DocumentsFolder, "/home/op/Documents");
}

TEST(WorkspaceFolders, OverrideKeepsEverythingInsideAndIsCreated) {
    testing::TempFolder root;
    KnownFolders known;
    known.temp = "/tmp";
    known.documents = "/home/op/Documents";
    known.workspaceOverride = root / "ws";
    // Pictures and common documents are left unset, so the override alone decides where every
    // workspace folder goes.
    const auto folders = WorkspaceFolders::Compute(known);
    EXPECT_EQ(folders.DocumentsFolder, root / "ws/Documents");
    EXPECT_EQ(folders.TempFolder, root / "ws/Temp");
    folders.CreateMissing();
    for (const char* sub : {"Settings", "Projects", "Frames", "Masks", "Recordings", "Pictures",
                            "Documents", "Temp"}) {
        EXPECT_TRUE(std::filesystem::is_directory(root / (std::string("ws/") + sub))) << sub;
    }
}

TEST(WorkspaceFolders, UnmakeableWorkspaceNamesTheFolder) {
    testing::TempFolder root;
    KnownFolders known;
    // Write creates a regular file, so making a directory at that same path has to fail.
    known.workspaceOverride = root.Write("occupied");  // a file where the folder should be
    const auto folders = WorkspaceFolders::Compute(known);
    try {
        folders.CreateMissing();
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& error) {
        // Only the path inside the message is checked, not the wording around it.
        EXPECT_NE(std::string(error.what()).find(root / "occupied"), std::string::npos);
    }
}

}  // namespace
}  // namespace tesselux
