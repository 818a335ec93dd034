#pragma once

#include <functional>
#include <string>

#include "common/AppControl.h"
#include "common/Clock.h"
#include "common/ConsoleView.h"
#include "common/Dialogs.h"
#include "common/Timers.h"
#include "config/folders/FolderChoice.h"
#include "config/folders/Folders.h"
#include "config/folders/SourceLists.h"
#include "config/folders/SourceSelection.h"
#include "config/records/EventLog.h"
#include "config/records/Records.h"
#include "config/records/StringGrid.h"
#include "config/settings/ControlValues.h"
#include "config/settings/Interlocks.h"
#include "config/settings/Projects.h"
#include "config/settings/SettingsFile.h"
#include "config/texts/InterfaceTexts.h"
#include "config/texts/Languages.h"
#include "dynamics/live/DynamicsState.h"
#include "dynamics/live/PictureLoader.h"
#include "engine/render/WorkingBitmaps.h"

namespace tesselux {

// The outside world as the core sees it.
struct Ports {
    Clock& clock;
    Timers& timers;
    Dialogs& dialogs;
    ConsoleView& view;
    AppControl& app;
};

// The headless console: owns the state of every subsystem for the whole run
// and wires them together. Behaviour lives in the subsystems; the Qt window
// only forwards the operator's actions here and shows what the core reports.
class Console {
public:
    Console(Ports ports, KnownFolders known);

    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    Ports& ports() { return ports_; }
    const KnownFolders& known() const { return known_; }

    EventLog& log() { return log_; }
    InterfaceTexts& texts() { return texts_; }
    ControlValues& values() { return values_; }
    StringGrid& photoGrid() { return photoGrid_; }
    WorkspaceFolders& folders() { return folders_; }
    SourceSelection& selection() { return selection_; }
    ScenarioSwitches& scenario() { return scenario_; }
    SettingsFile& settings() { return settings_; }
    Interlocks& interlocks() { return interlocks_; }
    Projects& projects() { return projects_; }
    Languages& languages() { return languages_; }
    WorkingBitmaps& bitmaps() { return bitmaps_; }
    DynamicsState& dynamics() { return dynamics_; }
    LifecycleState& lifecycle() { return lifecycle_; }
    GridDefaults& grid() { return grid_; }
    RecordExports& records() { return records_; }
    SourceLists& sourceLists() { return sourceLists_; }
    FolderChoice& folderChoice() { return folderChoice_; }
    PictureLoader& pictureLoader() { return pictureLoader_; }

    // The console's scale factor (1.0 at 100 %).
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

    // Path of the current source picture; empty when there is none.
    std::string& sourcePicturePath() { return sourcePicturePath_; }

    // Status panels 0 and 5: the working set and the date and time, with
    // the panel widths for that date text. `ClockTimer` keeps them current
    // while the console is open, whether or not the show runs.
    void ShowStatusClock();
    static constexpr int kClockIntervalMs = 1000;

    // Runs after a language was applied and the labels the core owns were
    // recomputed; the window adds the labels it computes (size and shape).
    std::function<void()> languageApplied;

private:
    void DefineCycleTimers();
    void WireLabelHandlers();
    void WireSourceLists();

    Ports ports_;
    KnownFolders known_;
    EventLog log_;
    InterfaceTexts texts_;
    ControlValues values_;
    StringGrid photoGrid_;
    WorkspaceFolders folders_;
    SourceSelection selection_;
    ScenarioSwitches scenario_;
    WorkingBitmaps bitmaps_;
    DynamicsState dynamics_;
    LifecycleState lifecycle_;
    GridDefaults grid_;
    RecordExports records_;
    SettingsFile settings_;
    Interlocks interlocks_;
    Projects projects_;
    Languages languages_;
    SourceLists sourceLists_;
    FolderChoice folderChoice_;
    PictureLoader pictureLoader_;
    double scale_ = 1.0;
    std::string sourcePicturePath_;
};

}  // namespace tesselux
