#include <gtest/gtest.h>

#include <filesystem>

#include "common/Clock.h"
#include "common/fakes/RecordingConsoleView.h"
#include "common/fakes/ScriptedDialogs.h"
#include "config/ControlValues.h"
#include "config/EventLog.h"
#include "config/FolderChoice.h"
#include "config/Folders.h"
#include "config/InterfaceTexts.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

class FolderChoiceTest : public ::testing::Test {
protected:
    testing::TempFolder root;
    VirtualClock clock{1'797'000'000'000};
    EventLog log{clock};
    ControlValues values;
    WorkspaceFolders folders;
    InterfaceTexts texts = InterfaceTexts::BuiltInEnglish();
    RecordingConsoleView view;
    ScriptedDialogs dialogs;
    FolderChoice choice{values, folders, texts, view, dialogs, log};
    bool running = false;

    FolderChoiceTest() {
        folders.LibraryCacheFile = root.Write("ws/Settings/library.dat", "measured");
        choice.dynamicsRunning = [this] { return running; };
    }
};

TEST_F(FolderChoiceTest, TheCheckedButtonsFolderIsShownInTreeAndEditBox) {
    values.SetText("BoothFolder", "/srv/booth");
    values.SetText("SourceFolder", "/srv/sources");
    choice.ShowLocationFolder();
    EXPECT_EQ(view.Get("ShellTreeView").text, "/srv/booth");
    choice.ChooseLocation("RBSource");
    EXPECT_EQ(view.Get("ShellTreeView").text, "/srv/sources");
    EXPECT_EQ(view.Get("FolderEdit").text, "/srv/sources");
    choice.ChooseLocation("RBNothing");
    EXPECT_EQ(choice.CheckedButton(), "RBSource");
}

TEST_F(FolderChoiceTest, ChoosingTheLibraryFolderDeletesTheAnalysisCache) {
    choice.ChooseLocation("RBVideo");
    choice.SelectFolder("/media/ads");
    EXPECT_EQ(values.Text("VideoFolder"), "/media/ads");
    EXPECT_TRUE(std::filesystem::exists(folders.LibraryCacheFile));

    choice.ChooseLocation("RBInitial");
    choice.SelectFolder("/media/library");
    EXPECT_EQ(values.Text("LibraryFolder"), "/media/library");
    EXPECT_FALSE(std::filesystem::exists(folders.LibraryCacheFile));
    EXPECT_EQ(dialogs.Texts("information"),
              (std::vector<std::string>{"Selected folder: /media/ads",
                                        "Selected folder: /media/library"}));
}

TEST_F(FolderChoiceTest, NothingChangesWhileTheDynamicsRun) {
    running = true;
    choice.ChooseLocation("RBInitial");
    choice.SelectFolder("/media/other");
    EXPECT_EQ(values.Text("LibraryFolder"), "");
    EXPECT_TRUE(std::filesystem::exists(folders.LibraryCacheFile));
    EXPECT_TRUE(dialogs.ShownDialogs().empty());
}

// With nothing selected in the tree there is no folder to take: the setting
// keeps its folder rather than becoming "" and being lost at exit.
TEST_F(FolderChoiceTest, NoFolderSelectedKeepsTheSetting) {
    values.SetText("LibraryFolder", "/media/library");
    choice.ChooseLocation("RBInitial");
    choice.SelectFolder("");
    EXPECT_EQ(values.Text("LibraryFolder"), "/media/library");
    EXPECT_TRUE(std::filesystem::exists(folders.LibraryCacheFile));
    EXPECT_TRUE(dialogs.ShownDialogs().empty());
}

TEST_F(FolderChoiceTest, CountsIncludeSubfoldersAndMatchExtensionsExactly) {
    for (const char* file : {"booth/a.jpg", "booth/b.png", "booth/old/c.bmp", "booth/d.JPG",
                             "booth/e.txt", "rec/one.avi", "rec/two.mp4", "rec/still.jpg"}) {
        root.Write(file);
    }
    values.SetText("BoothFolder", root / "booth");
    values.SetText("RecordingFolder", root / "rec");
    choice.CountFolderFiles();
    ASSERT_EQ(log.Lines().size(), 4u);
    const char* expected[] = {
        "Number of files in Booth folder: 3", "Number of files in Library folder: 0",
        "Number of files in Copy folder: 0", "Number of files in Recording folder: 2"};
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_NE(log.Lines()[n].find(expected[n]), std::string::npos) << log.Lines()[n];
    }
}

}  // namespace
}  // namespace tesselux
