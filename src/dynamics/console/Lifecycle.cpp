#include "dynamics/console/Lifecycle.h"

#include <exception>
#include <filesystem>
#include <vector>

#include "common/BackgroundWork.h"
#include "common/FileSearch.h"
#include "common/ProcessMemory.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "config/texts/DateFormat.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/ConsoleLabels.h"
#include "dynamics/live/BoothFiles.h"
#include "dynamics/live/DynamicsController.h"
#include "dynamics/live/PhotoIntake.h"
#include "engine/library/SafeWrite.h"

namespace tesselux {

namespace {

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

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

Lifecycle::~Lifecycle() { SetSkippedEntrySink(nullptr); }

void Lifecycle::CreateSteps() {
    Console& c = console_;
    ConsoleView& view = c.ports().view;

    c.folders() = WorkspaceFolders::Compute(c.known());
    // A Linux program has no installer to lay out the workspace, so the
    // first start does it.
    c.folders().CreateMissing();

    c.log().Clear();
    // The log is kept in a file too, so that it outlives a crash.
    const std::string logFileProblem = c.log().KeepInFile(c.folders().LogsFolder);
    c.log().LogEvent(LogDateHeaderText(c.ports().clock.NowMs()));
    if (!logFileProblem.empty()) {
        c.log().LogWarning("the event log file could not be opened (" + logFileProblem +
                           "); the log goes on without it");
    }
    // Folder entries that cannot be examined are skipped with a line here.
    // The listing may run on a worker, and the log and its widget belong to
    // the interface thread: the line is posted there.
    SetSkippedEntrySink([&reports = reports_, &log = c.log()](const std::string& line) {
        reports.Post([&log, line] { log.LogEvent(line); });
    });
    Randomize(c.ports().clock);

    c.values().SetText("RecordingFolder", c.folders().RecordingFolder);
    c.settings().SetMainFile(c.folders().SettingsFile);
    c.settings().Read(c.folders().SettingsFile);
    c.sourceLists().SourcesInit();

    c.languages().SetFolders(FindLanguagesFolder({c.folders().ProgramFolder + "Languages",
                                                  c.known().dataFolder + "/Languages"}),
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
    RemoveLeftovers();

    view.ShowPage("TabView");
    view.ShowPage("TabLog");

    const InterfaceTexts& texts = c.texts();
    c.log().LogEvent(texts.Text(100));
    c.log().LogEvent(texts.Text(101) + " " + std::to_string(c.sourceLists().SourceCount()));
    c.log().LogEvent(texts.Text(102) + " " + std::to_string(c.selection().commercialCount));
    c.log().LogEvent(texts.Text(103) + ": " + FileNameOf(c.sourceLists().CurrentSourcePath()));

    c.dynamics().SavedPause = c.values().Integer("WaitBar");
    view.SetVisible("TestGroup", false);
    c.records().SetDocumentsFolder(c.folders().DocumentsFolder);
    c.projects().SetProjectsFolder(c.folders().ProjectsFolder);
    c.lifecycle().FormReady = true;
}

void Lifecycle::RemoveLeftovers() {
    Console& c = console_;
    const ControlValues& values = c.values();
    const WorkspaceFolders& folders = c.folders();
    // A kill during a checked write leaves its temporary file beside the
    // target: in the library (the reduced copy), the copy folder, "Rejected",
    // the workspace's settings and projects, the exports and snapshots.
    std::string booth = values.Text("BoothFolder");
    while (booth.size() > 1 && booth.back() == '/') {
        booth.pop_back();
    }
    const std::vector<std::string> written{
        values.Text("LibraryFolder"),
        values.Text("CopyFolder"),
        booth.empty()
            ? std::string()
            : (std::filesystem::path(booth).parent_path() / PhotoIntake::kRejectedFolderName)
                  .string(),
        folders.SettingsFile.empty()
            ? std::string()
            : std::filesystem::path(folders.SettingsFile).parent_path().string(),
        folders.ProjectsFolder,
        folders.DocumentsFolder,
        folders.PicturesFolder,
    };
    for (const std::string& folder : written) {
        RemoveOwnTemporaries(folder);
    }
    // A kill during a take-in leaves the booth photo under its private name:
    // it goes back, and the intake takes it in again.
    PutBackHeldFiles(booth);
}

void Lifecycle::ApplyFrameRate() {
    Console& c = console_;
    const AnimationIntervals intervals = IntervalsForRate(c.values().Integer("FrameBox"));
    for (const char* fade : {"BlendTimer", "BlendTimerOut"}) {
        c.ports().timers.SetInterval(fade, intervals.fadeMs);
    }
    for (const char* flight : {"FlyTimer", "FlyTimerOut"}) {
        c.ports().timers.SetInterval(flight, intervals.flightMs);
    }
}

void Lifecycle::FormActivate() {
    Console& c = console_;
    if (c.lifecycle().SetupDone) {
        return;
    }
    c.pictureLoader().LoadPicture();
    c.folderChoice().ShowLocationFolder();
    c.folderChoice().CountFolderFiles();
    c.ShowStatusClock();
    c.ports().timers.Start("ClockTimer");
    c.lifecycle().SetupDone = true;
}

void Lifecycle::CloseFloatingPanel() {
    Console& c = console_;
    if (c.lifecycle().FloatingPanelOpen) {
        c.ports().view.SetVisible("FloatingPanel", false);
        c.lifecycle().FloatingPanelOpen = false;
    }
}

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

bool Lifecycle::FormCloseQuery() {
    Console& c = console_;
    if (!c.ports().dialogs.Confirm(kCloseQuestion)) {
        return false;
    }
    CloseFloatingPanel();
    return SaveSettingsOrAgreeToLoseThem();
}

bool Lifecycle::SaveSettingsOrAgreeToLoseThem() {
    const bool saved = writeSettings ? writeSettings() : console_.settings().Write();
    // The error box has named the file and the reason; the operator decides
    // whether leaving without the settings is acceptable.
    return saved || console_.ports().dialogs.Confirm(console_.texts().Text(kQuitWithoutSavingKey));
}

}  // namespace tesselux
