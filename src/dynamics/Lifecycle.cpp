/*
 * Drives the console window through start-up, first activation and closing. FormCreate resets the
 * shared console state and runs CreateSteps. CreateSteps lays out the workspace folders, reads the
 * settings, fills labels and grids, and sets timer intervals from the frame rate. Its last step
 * sets FormReady, the flag other handlers wait for. FormActivate then logs folder counts and lays
 * out the status bar, once only. Both close paths ask for confirmation and save the settings, and
 * the operator may accept losing them when writing fails.
 */
#include "dynamics/Lifecycle.h"

#include <exception>
#include <filesystem>
#include <vector>

#include "common/FileSearch.h"
#include "common/ProcessMemory.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "config/ApplyInterfaceTexts.h"
#include "config/DateFormat.h"
#include "dynamics/ConsoleLabels.h"
#include "dynamics/Console.h"

namespace tesselux {

namespace {

// These are semicolon-separated lists for SearchFiles: pictures are counted in three folders,
// movies in the recording folder.
constexpr const char* kPictureExtensions = ".jpg;.jpeg;.png;.bmp";
constexpr const char* kMovieExtensions = ".avi;.mov;.mp4;.wmv";
// This is the unscaled client width; FormActivate multiplies it by the console scale before laying
// out the status bar.
constexpr int kClientWidth = 1143;

int CountFiles(const std::string& folder, const char* extensions) {
    std::vector<std::string> found;
    SearchFiles(folder, extensions, found);
    return static_cast<int>(found.size());
}

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

// Only exceptions derived from std::exception are caught. The operator sees the start failure with
// its reason, the program ends with exit code 1, and false is returned.
bool Lifecycle::FormCreate() {
    Console& c = console_;
    c.dynamics() = DynamicsState{};
    c.lifecycle() = LifecycleState{};
    c.grid() = GridDefaults{};
    c.bitmaps().Create();
    c.ports().view.SetVisible("TabSource2", false);
    c.ports().view.SetVisible("TabInvisible", false);
    try {
        CreateSteps();
    } catch (const std::exception& error) {
        c.ports().dialogs.ErrorBox(std::string(kStartFailure) + "\n\n" + error.what());
        c.ports().app.Terminate(1);
        return false;
    }
    return true;
}

void Lifecycle::CreateSteps() {
    Console& c = console_;
    ConsoleView& view = c.ports().view;

    // Folders come first because the settings file, library cache, documents and projects paths
    // used below are taken from them.
    c.folders() = WorkspaceFolders::Compute(c.known());
    // A Linux program has no installer to lay out the workspace, so the
    // first start does it.
    c.folders().CreateMissing();

    c.log().Clear();
    c.log().LogEvent(LogDateHeaderText(c.ports().clock.NowMs()));
    Randomize(c.ports().clock);

    c.values().SetText("RecordingFolder", c.folders().RecordingFolder);
    c.settings().SetMainFile(c.folders().SettingsFile);
    c.settings().Read(c.folders().SettingsFile);
    // Exactly one of the two source tabs ends up visible, chosen by the Sourceview flag just read
    // from the settings.
    view.SetVisible("TabSource", c.values().Flag("Sourceview"));
    view.SetVisible("TabSource2", !c.values().Flag("Sourceview"));

    c.languages().SetFolders(
        FindLanguagesFolder({c.folders().ProgramFolder + "Languages", c.known().dataFolder + "/Languages"}),
        c.folders().TempFolder);
    c.languages().BuildLanguageMenu();
    view.SetWindowCaption("Tesselux");

    UpdateLabels(c.values(), c.texts(), view);
    SetStringGrids(c.photoGrid(), c.texts(), c.scale());
    ShowPhotoGrid(c.photoGrid(), view);
    ApplyFrameRate();

    // The first initiation of every run measures the library afresh.
    std::error_code ignored;
    std::filesystem::remove(c.folders().LibraryCacheFile, ignored);

    view.ShowPage("TabView");
    view.ShowPage("TabLog");

    const InterfaceTexts& texts = c.texts();
    c.log().LogEvent(texts.Text(100));
    c.log().LogEvent(texts.Text(101) + " " + std::to_string(c.sourcePictureCount));
    c.log().LogEvent(texts.Text(102) + " " + std::to_string(c.mediaFileCount));
    c.log().LogEvent(texts.Text(103) + ": " + FileNameOf(c.sourcePicturePath()));

    c.dynamics().SavedPause = c.values().Integer("WaitBar");
    view.SetVisible("TestGroup", false);
    c.records().SetDocumentsFolder(c.folders().DocumentsFolder);
    c.projects().SetProjectsFolder(c.folders().ProjectsFolder);
    // This is set last because MosaicInitiator's gray refresh and shape handlers do nothing until
    // it is true, so control events raised during the steps above are ignored.
    c.lifecycle().FormReady = true;
}

void Lifecycle::ApplyFrameRate() {
    Console& c = console_;
    // Example: FrameBox 25 gives both blend timers Round(500/25) = 20 ms and both fly timers
    // Round(1000/25) = 40 ms, so fades tick twice as often as flights.
    const double rate = c.values().Integer("FrameBox");
    for (const char* fade : {"BlendTimer", "BlendTimerOut"}) {
        c.ports().timers.SetInterval(fade, Round(500.0 / rate));
    }
    for (const char* flight : {"FlyTimer", "FlyTimerOut"}) {
        c.ports().timers.SetInterval(flight, Round(1000.0 / rate));
    }
}

void Lifecycle::FormActivate() {
    Console& c = console_;
    // Activation can repeat, and SetupDone, set at the end, limits these steps to the first
    // activation.
    if (c.lifecycle().SetupDone) {
        return;
    }
    ShowWorkingSet();
    LogFolderCounts();
    const std::string date = StatusDateText(c.ports().clock.NowMs());
    c.ports().view.SetStatusText(5, date);
    // The layout gets the scaled width and the same date text, so at scale 2 it is computed for a
    // width of 2286.
    ApplyStatusBarLayout(LayoutStatusBar(Round(kClientWidth * c.scale()), date), c.ports().view);
    c.lifecycle().SetupDone = true;
}

void Lifecycle::ShowWorkingSet() {
    console_.ports().view.SetStatusText(0, std::to_string(WorkingSetMegabytes()) + " MB");
}

void Lifecycle::LogFolderCounts() {
    Console& c = console_;
    const ControlValues& values = c.values();
    EventLog& log = c.log();
    log.LogEvent("Number of files in Booth folder: " +
                 std::to_string(CountFiles(values.Text("BoothFolder"), kPictureExtensions)));
    log.LogEvent("Number of files in Library folder: " +
                 std::to_string(CountFiles(values.Text("LibraryFolder"), kPictureExtensions)));
    log.LogEvent("Number of files in Copy folder: " +
                 std::to_string(CountFiles(values.Text("CopyFolder"), kPictureExtensions)));
    log.LogEvent("Number of files in Recording folder: " +
                 std::to_string(CountFiles(values.Text("RecordingFolder"), kMovieExtensions)));
}

void Lifecycle::CloseFloatingPanel() {
    Console& c = console_;
    if (c.lifecycle().FloatingPanelOpen) {
        c.ports().view.SetVisible("FloatingPanel", false);
        c.lifecycle().FloatingPanelOpen = false;
    }
}

// Exits with code 0 only after the close question is confirmed and the settings are saved or their
// loss accepted; refusing either keeps the program running.
void Lifecycle::ExitApplication() {
    Console& c = console_;
    if (!c.ports().dialogs.Confirm(kCloseQuestion)) {
        return;
    }
    if (!SaveSettingsOrAgreeToLoseThem()) {
        return;
    }
    CloseFloatingPanel();
    c.ports().app.Terminate(0);
}

// Returns whether the window may close. Unlike ExitApplication, it closes the floating panel
// before saving, so the panel is already hidden even if the operator then refuses.
bool Lifecycle::FormCloseQuery() {
    Console& c = console_;
    if (!c.ports().dialogs.Confirm(kCloseQuestion)) {
        return false;
    }
    CloseFloatingPanel();
    return SaveSettingsOrAgreeToLoseThem();
}

bool Lifecycle::SaveSettingsOrAgreeToLoseThem() {
    // The writeSettings hook, when set, replaces the normal settings write.
    const bool saved = writeSettings ? writeSettings() : console_.settings().Write();
    // The error box has named the file and the reason; the operator decides
    // whether leaving without the settings is acceptable.
    return saved || console_.ports().dialogs.Confirm(console_.texts().Text(kQuitWithoutSavingKey));
}

}  // namespace tesselux
