/*
 * Tests FolderChoice, which ties a radio button for each kind of folder to its setting in
 * ControlValues, shows the checked button's folder in the tree and edit box, and stores a folder
 * picked in the tree. A pick is dropped while the dynamics run or when empty, refused with a
 * warning when it nests with the booth folder, and choosing the library folder deletes the library
 * cache file. CountFolderFiles writes one count per folder to the event log. The scripted dialogs
 * and recording view let the tests see what was shown.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Clock.h"
#include "common/fakes/RecordingConsoleView.h"
#include "common/fakes/ScriptedDialogs.h"
#include "config/folders/FolderChoice.h"
#include "config/folders/Folders.h"
#include "config/records/EventLog.h"
#include "config/settings/ControlValues.h"
#include "config/texts/InterfaceTexts.h"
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
    // FolderChoice is given references to the fixture's members, so it is declared after all of
    // them.
    FolderChoice choice{values, folders, texts, view, dialogs, log};
    bool running = false;

    FolderChoiceTest() {
        // The cache file must exist so the tests can see whether a choice deletes it.
        folders.LibraryCacheFile = root.Write("ws/Settings/library.dat", "measured");
        // The tests set running to switch the dynamics on and off.
        choice.dynamicsRunning = [this] { return running; };
    }
};

TEST_F(FolderChoiceTest, TheCheckedButtonsFolderIsShownInTreeAndEditBox) {
    values.SetText("BoothFolder", "/srv/booth");
    values.SetText("SourceFolder", "/srv/sources");
    // Before any choice, the checked button is the booth one, so the booth folder is shown.
    choice.ShowLocationFolder();
    EXPECT_EQ(view.Get("ShellTreeView").text, "/srv/booth");
    choice.ChooseLocation("RBSource");
    EXPECT_EQ(view.Get("ShellTreeView").text, "/srv/sources");
    EXPECT_EQ(view.Get("FolderEdit").text, "/srv/sources");
    // An unknown button name changes nothing; RBSource stays checked.
    choice.ChooseLocation("RBNothing");
    EXPECT_EQ(choice.CheckedButton(), "RBSource");
}

TEST_F(FolderChoiceTest, ChoosingTheLibraryFolderDeletesTheAnalysisCache) {
    choice.ChooseLocation("RBVideo");
    choice.SelectFolder("/media/ads");
    EXPECT_EQ(values.Text("VideoFolder"), "/media/ads");
    // Setting any other folder, here the video folder, leaves the cache alone.
    EXPECT_TRUE(std::filesystem::exists(folders.LibraryCacheFile));

    choice.ChooseLocation("RBInitial");
    choice.SelectFolder("/media/library");
    EXPECT_EQ(values.Text("LibraryFolder"), "/media/library");
    // The cache was measured for the library folder, so a new library folder removes it.
    EXPECT_FALSE(std::filesystem::exists(folders.LibraryCacheFile));
    // Each accepted choice is confirmed by one information dialog.
    EXPECT_EQ(dialogs.Texts("information"),
              (std::vector<std::string>{"Selected folder: /media/ads",
                                        "Selected folder: /media/library"}));
}

TEST_F(FolderChoiceTest, NothingChangesWhileTheDynamicsRun) {
    running = true;
    choice.ChooseLocation("RBInitial");
    choice.SelectFolder("/media/other");
    // While the dynamics run, the pick is dropped without any dialog.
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

// A copy, library or recording folder inside the booth folder (or the booth
// folder inside one of them) would bring the program's own pictures back as
// new photos, again and again: such a choice is refused with a warning.
TEST_F(FolderChoiceTest, FoldersNestedWithTheBoothFolderAreRefused) {
    const std::string event = root / "event";
    std::filesystem::create_directories(event + "/booth/copies");
    // The link reaches the booth folder by another path, to show that links are followed when
    // comparing.
    std::filesystem::create_symlink(event + "/booth", root / "link");
    struct Case {
        const char* radio;
        std::string chosen;
        std::string booth;
        std::string other;  // the folder already set for the other value
        bool refused;
    };
    // Paths are compared after resolving "..", trailing slashes and links, and a folder not yet
    // made still counts as inside. Nesting is refused both ways, also when the booth folder itself
    // is chosen, while a sibling sharing a prefix (booth2), a source folder inside the booth
    // folder and an empty booth setting are allowed.
    const Case cases[] = {
        {"RBCopy", event + "/booth/copies", event + "/booth", "", true},
        {"RBCopy", event + "/booth/../booth/copies/", event + "/booth", "", true},
        {"RBCopy", root / "link/copies", event + "/booth", "", true},
        {"RBInitial", event + "/booth", event + "/booth", "", true},
        {"RBRecord", event + "/booth/not-yet-made", event + "/booth/", "", true},
        {"RBInitial", event, event + "/booth", "", true},
        {"RBBooth", event + "/booth", "", event + "/booth/copies", true},
        {"RBBooth", event + "/booth2", "", event + "/booth", false},
        {"RBCopy", event + "/copies", event + "/booth", "", false},
        {"RBSource", event + "/booth/sources", event + "/booth", "", false},
        {"RBCopy", event + "/copies", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.radio) + " " + c.chosen);
        values.SetText("BoothFolder", c.booth);
        // Each case starts from cleared copy, library and recording folders, so an earlier case
        // cannot cause a refusal.
        values.SetText("CopyFolder", "");
        values.SetText("LibraryFolder", "");
        values.SetText("RecordingFolder", "");
        if (!c.other.empty()) {
            values.SetText("CopyFolder", c.other);
        }
        // FolderValueOf maps a radio button to the name of its setting, which a refused choice
        // leaves as it was.
        const std::string value = FolderChoice::FolderValueOf(c.radio);
        const std::string before = values.Text(value);
        dialogs.Clear();
        choice.ChooseLocation(c.radio);
        choice.SelectFolder(c.chosen);
        EXPECT_EQ(values.Text(value), c.refused ? before : c.chosen);
        EXPECT_EQ(dialogs.Texts("warning").size(), c.refused ? 1u : 0u);
    }
    values.SetText("BoothFolder", event + "/booth");
    dialogs.Clear();
    choice.ChooseLocation("RBCopy");
    choice.SelectFolder(event + "/booth/copies");
    // The warning names the chosen folder under its kind ("Copy:") and the booth setting it nests
    // with.
    EXPECT_EQ(dialogs.Texts("warning"),
              (std::vector<std::string>{
                  "Folder not selected: the copy, library and recording folders must not lie "
                  "inside the booth folder, nor the booth folder inside them, or photos would be "
                  "taken in again and again\nCopy: " +
                  event + "/booth/copies\nBooth: " + event + "/booth"}));
}

// Booth holds five pictures, with the upper-case extensions and the one in a subfolder counted but
// e.txt not; rec holds two videos, and its still picture is not counted. Library and copy are
// unset and count 0.
TEST_F(FolderChoiceTest, CountsIncludeSubfoldersAndMatchExtensionsInAnyCase) {
    for (const char* file :
         {"booth/a.jpg", "booth/b.png", "booth/old/c.bmp", "booth/d.JPG", "booth/IMG_1.Jpeg",
          "booth/e.txt", "rec/one.avi", "rec/two.MP4", "rec/still.jpg"}) {
        root.Write(file);
    }
    values.SetText("BoothFolder", root / "booth");
    values.SetText("RecordingFolder", root / "rec");
    choice.CountFolderFiles();
    // One log line per folder, in the order booth, library, copy, recording.
    ASSERT_EQ(log.Lines().size(), 4u);
    const char* expected[] = {
        "Number of files in Booth folder: 5", "Number of files in Library folder: 0",
        "Number of files in Copy folder: 0", "Number of files in Recording folder: 2"};
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_NE(log.Lines()[n].find(expected[n]), std::string::npos) << log.Lines()[n];
    }
}

}  // namespace
}  // namespace tesselux
