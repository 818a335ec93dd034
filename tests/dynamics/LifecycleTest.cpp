/*
 * Exercises the console's start and end sequence: FormCreate prepares the workspace, log file,
 * settings, languages, timers and view and returns false when start-up cannot continue;
 * FormActivate finishes the one-time setup; ExitApplication and FormCloseQuery confirm before
 * quitting and save the settings. Each test calls Build to make a new Console and Lifecycle over
 * fake ports in a temporary folder, with ImmediateWork running background work inline. FormCreate
 * has to come before activation or exit calls. The settings writer is replaced by a counter unless
 * a test sets it to nullptr to use the real one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "common/BackgroundWork.h"
#include "config/texts/DateFormat.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/ConsoleLabels.h"
#include "dynamics/console/Lifecycle.h"
#include "support/FakePorts.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

class LifecycleTest : public ::testing::Test, protected testing::FakePorts {
protected:
    testing::TempFolder root;
    std::unique_ptr<Console> console;
    ImmediateWork work;
    std::unique_ptr<Lifecycle> lifecycle;
    // Counts calls to the replaced writeSettings hook; it stays 0 in tests that clear the hook.
    int settingsWrites = 0;

    // Replaces both console and lifecycle, so a second Build behaves like a new start over the
    // same folders. The program folder "bin" has no Languages folder, which is the cause of the
    // language warning expected below.
    void Build(const std::string& workspace) {
        KnownFolders known;
        known.program = root / "bin";
        known.workspaceOverride = workspace;
        console = std::make_unique<Console>(ports(), known);
        lifecycle = std::make_unique<Lifecycle>(*console, work);
        // Returning true reports the write as successful, so exit carries on as if the settings
        // had been saved.
        lifecycle->writeSettings = [this] {
            ++settingsWrites;
            return true;
        };
    }

    // Searches each log line for a substring, so tests need neither line positions nor timestamps.
    bool LogHas(const std::string& text) const {
        for (const auto& line : console->log().Lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(LifecycleTest, FreshWorkspaceStartsWithDefaultsAndAStartedLog) {
    const std::string workspace = root / "ws";
    // A stale library cache placed before start; the checks below expect start-up to have removed
    // it.
    root.Write("ws/Settings/library.dat", "stale");
    Build(workspace);
    ASSERT_TRUE(lifecycle->FormCreate());
    lifecycle->FormActivate();

    const auto& lines = console->log().Lines();
    ASSERT_GE(lines.size(), 5u);
    // The first line is the date header written when the log starts.
    EXPECT_NE(lines[0].find(" - Date: "), std::string::npos);
    EXPECT_TRUE(LogHas(" - Application started"));
    EXPECT_TRUE(LogHas(" - Source pictures found 0"));
    EXPECT_TRUE(LogHas(" - Number of files in Recording folder: 0"));
    EXPECT_FALSE(std::filesystem::exists(workspace + "/Settings/library.dat"));
    EXPECT_TRUE(std::filesystem::is_directory(workspace + "/Projects"));

    EXPECT_TRUE(console->lifecycle().FormReady);
    EXPECT_TRUE(console->lifecycle().SetupDone);
    EXPECT_EQ(view.Caption(), "Tesselux");
    EXPECT_EQ(view.Status(1), " Ready");
    // The memory panel ends in " MB"; only the suffix is checked because the figure depends on the
    // machine.
    EXPECT_EQ(view.Status(0).substr(view.Status(0).size() - 3), " MB");
    EXPECT_FALSE(view.Get("TabSource2").visible);
    EXPECT_EQ(view.Get("Label3").text, "Quality: 90");
    EXPECT_EQ(console->dynamics().SavedPause, 20);
    EXPECT_EQ(timers.Interval("FlyTimer"), 67);  // 1000 / 15 frames per second
    // The blend timer runs at 33 ms, about twice the fly timer's rate.
    EXPECT_EQ(timers.Interval("BlendTimer"), 33);
    EXPECT_FALSE(timers.IsEnabled("NewTimer"));
    // No languages folder beside the program: warned, and English throughout.
    EXPECT_EQ(dialogs.Texts("warning"), (std::vector<std::string>{Languages::kMissingWarning}));
    // With no language files present, the English texts are still written to the workspace's Temp
    // folder.
    EXPECT_TRUE(std::filesystem::exists(workspace + "/Temp/TX_Englsh.lan"));
    EXPECT_EQ(view.Get("StartBtn").text, "Start Dynamics");
    EXPECT_FALSE(app.Terminated());
}

// The log of each start is kept in the workspace's "Logs" folder, line for
// line as shown; a folder that cannot be made costs the file, not the start.
TEST_F(LifecycleTest, StartKeepsTheLogInAFileOfTheWorkspace) {
    const std::string workspace = root / "ws";
    Build(workspace);
    ASSERT_TRUE(lifecycle->FormCreate());
    // This is the log file that FormCreate opened; it must sit in the workspace's Logs folder.
    const std::string path = console->log().File().Path();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), workspace + "/Logs");
    std::string expected;
    for (const auto& line : console->log().Lines()) {
        // The file holds the shown lines with CRLF endings, so the comparison builds the expected
        // text the same way.
        expected += line + "\r\n";
    }
    EXPECT_EQ(testing::ReadFile(path), expected);

    const std::string blocked = root / "blocked";
    // A file named Logs blocks the folder. FormCreate still succeeds, and the warning becomes the
    // second log line, just after the date.
    root.Write("blocked/Logs", "a file where the folder should be");
    Build(blocked);
    ASSERT_TRUE(lifecycle->FormCreate());
    const auto& lines = console->log().Lines();
    EXPECT_NE(lines[0].find(" - Date: "), std::string::npos);
    EXPECT_NE(lines[1].find("Warning: the event log file could not be opened"), std::string::npos);
    EXPECT_TRUE(LogHas(" - Application started"));
}

TEST_F(LifecycleTest, StartUpFillsTheSourceListsAndLoadsTheCurrentPicture) {
    const std::string picture = root.Write("pictures/only.png");
    // The picture is 40 wide and 30 tall, which is why the bitmap size is checked as Size(40, 30)
    // further down.
    cv::imwrite(picture, cv::Mat(30, 40, CV_8UC3, cv::Scalar(10, 20, 30)));
    root.Write("ads/spot.avi");
    // The ini file points the source, video and booth folders into the temporary tree, so the
    // counts logged at start come from these files.
    root.Write("ws/Settings/Tesselux.ini", "[Settings]\nSource path=" + root / "pictures" +
                                               "\nVideo path=" + root / "ads" +
                                               "\nBooth picture path=" + root / "booth\n");
    Build(root / "ws");
    ASSERT_TRUE(lifecycle->FormCreate());
    EXPECT_TRUE(LogHas(" - Source pictures found 1"));
    EXPECT_TRUE(LogHas(" - Video files found 1"));
    EXPECT_TRUE(LogHas(" - Source picture: only.png"));
    EXPECT_EQ(view.Get("VideoBox").items, (std::vector<std::string>{"spot.avi"}));

    // Activation builds the source mosaic from the current picture and loads that picture into
    // SourceImg and the source bitmap.
    lifecycle->FormActivate();
    EXPECT_TRUE(LogHas(" - New source mosaic from"));
    EXPECT_TRUE(LogHas(" " + picture));
    EXPECT_EQ(view.Get("SourceImg").picture, picture);
    EXPECT_EQ(console->bitmaps().SourceBitmap.size(), cv::Size(40, 30));
    EXPECT_EQ(view.Get("ShellTreeView").text, root / "booth");
    EXPECT_TRUE(LogHas(" - Number of files in Booth folder: 0"));
}

TEST_F(LifecycleTest, ActivationRunsOnce) {
    Build(root / "ws");
    ASSERT_TRUE(lifecycle->FormCreate());
    lifecycle->FormActivate();
    // A second activation must add no log lines, which shows that the setup ran once only.
    const auto count = console->log().Lines().size();
    lifecycle->FormActivate();
    EXPECT_EQ(console->log().Lines().size(), count);
}

// The clock and memory panels stay current while the show is stopped, and
// a language load (which writes the bare caption "Date") puts them back.
TEST_F(LifecycleTest, StatusClockKeepsTimeWithoutTheShow) {
    Build(root / "ws");
    ASSERT_TRUE(lifecycle->FormCreate());
    lifecycle->FormActivate();
    // Panel 5 carries the date from the fake clock, formatted by StatusDateText.
    EXPECT_EQ(view.Status(5), StatusDateText(clock.NowMs()));
    // The memory panel is cleared so the check after the time advance proves that a timer rewrote
    // it.
    view.SetStatusText(0, "");

    // Three minutes of fake timer time pass while the show is not running.
    timers.Advance(3 * 60 * 1000);
    EXPECT_FALSE(console->dynamics().DynamicsRunning);
    EXPECT_EQ(view.Status(5), StatusDateText(clock.NowMs()));
    EXPECT_NE(view.Status(0).find(" MB"), std::string::npos);

    // Loading a language file rewrites the date panel's caption; the next checks show the date
    // restored and the panel's width laid out again for a bar 1143 wide.
    console->languages().LoadLanguage(root / "bin/Languages/none.lan");
    EXPECT_EQ(view.Status(5), StatusDateText(clock.NowMs()));
    EXPECT_EQ(view.StatusWidth(5), LayoutStatusBar(1143, view.Status(5)).widths[5]);
}

TEST_F(LifecycleTest, UnwritableWorkspaceStopsWithTheStartMessage) {
    // The workspace path names a file, so the folders under it cannot be created.
    Build(root.Write("not-a-folder"));
    EXPECT_FALSE(lifecycle->FormCreate());
    ASSERT_EQ(dialogs.Texts("error").size(), 1u);
    // rfind with start position 0 is a prefix test: the error begins with the start-failure text.
    EXPECT_EQ(dialogs.Texts("error")[0].rfind(Lifecycle::kStartFailure, 0), 0u);
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(app.ExitCode(), 1);
    EXPECT_FALSE(console->lifecycle().FormReady);
}

TEST_F(LifecycleTest, ExitAnsweredNoChangesNothing) {
    Build(root / "ws");
    ASSERT_TRUE(lifecycle->FormCreate());
    lifecycle->ExitApplication();
    // No confirm answer is queued, which this test treats as No. Both ExitApplication and
    // FormCloseQuery ask once each, so the question appears twice and the counter stays at 0.
    EXPECT_FALSE(lifecycle->FormCloseQuery());
    EXPECT_EQ(dialogs.Texts("confirm"), (std::vector<std::string>(2, Lifecycle::kCloseQuestion)));
    EXPECT_FALSE(app.Terminated());
    EXPECT_EQ(settingsWrites, 0);
}

TEST_F(LifecycleTest, ExitAnsweredYesSavesAndEnds) {
    Build(root / "ws");
    ASSERT_TRUE(lifecycle->FormCreate());
    // Queues a Yes for the close question, so ExitApplication saves once and ends with exit code
    // 0.
    dialogs.AnswerConfirm(true);
    lifecycle->ExitApplication();
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(app.ExitCode(), 0);
    EXPECT_EQ(settingsWrites, 1);

    dialogs.AnswerConfirm(true);
    // FormCloseQuery saves as well when answered Yes, bringing the write count to 2.
    EXPECT_TRUE(lifecycle->FormCloseQuery());
    EXPECT_EQ(settingsWrites, 2);
}

TEST_F(LifecycleTest, SettingsAreWrittenAndReadBackAtTheNextStart) {
    Build(root / "ws");
    ASSERT_TRUE(lifecycle->FormCreate());
    // Clearing the hook makes exit use the real writer, so the file under Settings is what the
    // next start reads.
    lifecycle->writeSettings = nullptr;
    console->values().SetNumber("Qbar", 42);
    dialogs.AnswerConfirm(true);
    lifecycle->ExitApplication();
    ASSERT_TRUE(app.Terminated());

    // A second Build acts as a restart over the same workspace; the saved value 42 must reach both
    // the stored values and the Label3 caption.
    Build(root / "ws");
    lifecycle->writeSettings = nullptr;
    ASSERT_TRUE(lifecycle->FormCreate());
    EXPECT_EQ(console->values().Integer("Qbar"), 42);
    EXPECT_EQ(view.Get("Label3").text, "Quality: 42");
}

TEST_F(LifecycleTest, UnsavableSettingsAskBeforeLeavingWithoutThem) {
    Build(root / "ws");
    ASSERT_TRUE(lifecycle->FormCreate());
    lifecycle->writeSettings = nullptr;
    // The settings folder is gone and a file stands in its place.
    std::filesystem::remove_all(root / "ws/Settings");
    // A file now stands where the settings folder was, so writing Tesselux.ini fails.
    root.Write("ws/Settings", "in the way");

    dialogs.AnswerConfirm(true);   // close?
    dialogs.AnswerConfirm(false);  // quit without saving? No
    lifecycle->ExitApplication();
    // Declining to quit without saving keeps the application running, and the error names the ini
    // file.
    EXPECT_FALSE(app.Terminated());
    ASSERT_EQ(dialogs.Texts("error").size(), 1u);
    EXPECT_NE(dialogs.Texts("error")[0].find("Tesselux.ini"), std::string::npos);

    dialogs.AnswerConfirm(true);
    dialogs.AnswerConfirm(true);  // quit without saving? Yes
    EXPECT_TRUE(lifecycle->FormCloseQuery());
    // The last confirmation shown is text 334 from the console's texts, the question about
    // quitting without saving.
    EXPECT_EQ(dialogs.Texts("confirm").back(), console->texts().Text(334));
}

// A kill leaves a checked write's temporary file beside its target, and a
// take-in's booth photo under its private name: the next start removes the
// first and puts the second back, touching nothing else.
TEST_F(LifecycleTest, StartUpClearsWhatAKillLeftBehind) {
    const std::string ws = root / "ws";
    root.Write("ws/Settings/Tesselux.ini",
               "[Settings]\r\nPicture path=" + root / "library" + "\r\nCopy path=" +
                   root / "copies" + "\r\nBooth picture path=" + root / "event/booth" + "\r\n");
    // Temporary files with the ".tesselux-temp-" prefix in each configured folder, including the
    // settings folder; every one must be gone after start-up.
    const std::string leftovers[] = {
        root.Write("library/.tesselux-temp-guest.jpg.a1B2c3", "half a reduced copy"),
        root.Write("library/.tesselux-temp-IMG_0001.JPG.part", "half a take-in"),
        root.Write("copies/.tesselux-temp-IMG_0001.JPG.part", "half an original"),
        root.Write("event/Rejected/.tesselux-temp-broken.jpg.part", "half a move"),
        root.Write("ws/Settings/.tesselux-temp-Tesselux.ini.part", "half the settings"),
    };
    // These must survive; ".hidden.jpg" starts with a dot but not with the program's prefix.
    const std::string kept[] = {
        root.Write("library/guest.jpg", "a picture"),
        root.Write("library/.hidden.jpg", "not ours"),
        root.Write("copies/IMG_0001.JPG", "an original"),
    };
    // A held photo in a subfolder must return to its own name there.
    root.Write("event/booth/day1/.tesselux-held-1-IMG_0002.JPG.part", "photo 2");
    root.Write("event/booth/.tesselux-held-1-IMG_0003.JPG.part", "photo 3");
    // A newer photo already uses the held photo's name, so the held one must come back under a
    // numbered name instead of overwriting it.
    root.Write("event/booth/IMG_0003.JPG", "a newer photo 3");

    Build(ws);
    ASSERT_TRUE(lifecycle->FormCreate());
    for (const std::string& path : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
    for (const std::string& path : kept) {
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    EXPECT_EQ(testing::ReadFile(root / "event/booth/day1/IMG_0002.JPG"), "photo 2");
    EXPECT_EQ(testing::ReadFile(root / "event/booth/IMG_0003.JPG"), "a newer photo 3");
    // The newer file keeps its name, and the held photo returns as "IMG_0003 (2).JPG".
    EXPECT_EQ(testing::ReadFile(root / "event/booth/IMG_0003 (2).JPG"), "photo 3");
    int held = 0;
    // No file starting with ".tesselux-" may remain anywhere under the event folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "event")) {
        held += entry.path().filename().string().starts_with(".tesselux-") ? 1 : 0;
    }
    EXPECT_EQ(held, 0);
}

}  // namespace
}  // namespace tesselux
