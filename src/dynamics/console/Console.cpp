#include "dynamics/console/Console.h"

#include <set>

#include "common/ProcessMemory.h"
#include "common/Rounding.h"
#include "config/texts/DateFormat.h"
#include "dynamics/console/ConsoleLabels.h"

namespace tesselux {

Console::Console(Ports ports, KnownFolders known)
    : ports_(ports),
      known_(std::move(known)),
      log_(ports.clock),
      records_(log_, photoGrid_, texts_, ports.dialogs, ports.clock),
      settings_(values_, selection_, ports.dialogs),
      interlocks_(values_, ports.view),
      projects_(settings_, values_, scenario_, texts_, ports.dialogs),
      languages_(texts_, values_, ports.view, ports.dialogs),
      sourceLists_(values_, selection_, texts_, ports.view, ports.dialogs, bitmaps_, folders_),
      folderChoice_(values_, folders_, texts_, ports.view, ports.dialogs, log_),
      pictureLoader_(*this) {
    // A timer handler that fails is told in the event log; the show goes on.
    ports.timers.SetFailureSink([this](const std::string& line) { log_.LogEvent(line); });
    DefineCycleTimers();
    WireLabelHandlers();
    WireSourceLists();
}

void Console::WireSourceLists() {
    const auto running = [this] { return dynamics_.DynamicsRunning; };
    sourceLists_.hooks.dynamicsRunning = running;
    sourceLists_.hooks.cancelInterlude = [this] { dynamics_.InterludeDue = false; };
    sourceLists_.hooks.loadPicture = [this] { pictureLoader_.LoadPicture(); };
    folderChoice_.dynamicsRunning = running;
    settings_.checkStatesApplied = [this] {
        sourceLists_.CheckStatesApplied(lifecycle_.FormReady);
    };
    // "Force source picture to grayscale" loads the selected thumbnail as a
    // double click on it would; not while the settings are being read.
    values_.AddListener([this](const std::string& name) {
        if (name == "CBForceGray" && lifecycle_.SetupDone) {
            sourceLists_.MultiSourceDblClick(sourceLists_.SelectedSource());
        }
    });
}

void Console::WireLabelHandlers() {
    // The value labels follow their controls, whoever changes them.
    static const std::set<std::string> kLabelled = {
        "Qbar",    "DistBar", "RelaxBar", "ColBar2", "BlendBar2", "StartSizeBar", "BlendBar",
        "ShowBar", "FlyBar",  "SleepBar", "WaitBar", "BoothBar",  "PictBar",      "ComBar"};
    values_.AddListener([this](const std::string& name) {
        if (kLabelled.count(name) == 0) {
            return;
        }
        if (name == "WaitBar") {
            dynamics_.SavedPause = values_.Integer("WaitBar");
        }
        UpdateLabels(values_, texts_, ports_.view);
    });
    // A language load writes the captions' bare texts ("Date", "Mosaic size
    // (pixels)"); every computed text is put back at once.
    languages_.applied = [this] {
        UpdateLabels(values_, texts_, ports_.view);
        if (lifecycle_.SetupDone) {
            ShowStatusClock();
        }
        if (languageApplied) {
            languageApplied();
        }
    };
}

void Console::DefineCycleTimers() {
    // Every timer of the cycle exists from the start, stopped, with the
    // interval it has before the frame rate is applied.
    struct TimerDefault {
        const char* name;
        int intervalMs;
    };
    // The show and rest timers tick every 100 ms, a fifth of the bars' half
    // second, so a phase of any bar setting ends on a tick, on time; at 200 ms
    // a half-second phase ran 100 ms over.
    constexpr TimerDefault kTimers[] = {
        {"BlendTimer", 30},  {"ShowTimer", 100},    {"FlyTimer", 30},      {"SleepTimer", 100},
        {"FlyTimerOut", 30}, {"ShowTimerOut", 100}, {"BlendTimerOut", 30}, {"fpsTimer", 1000},
        {"NewTimer", 2000},  {"WaitTimer", 200},    {"ComTimer", 1000},    {"PictTimer", 200},
        {"PosTimer", 250},
    };
    for (const auto& timer : kTimers) {
        ports_.timers.Define(timer.name, timer.intervalMs, {});
    }
    ports_.timers.Define("ClockTimer", kClockIntervalMs, [this] { ShowStatusClock(); });
}

void Console::ShowStatusClock() {
    ConsoleView& view = ports_.view;
    view.SetStatusText(0, std::to_string(WorkingSetMegabytes()) + " MB");
    const std::string date =
        StatusDateText(ports_.clock.NowMs(), LanguageLocale(values().Text("Language")));
    view.SetStatusText(5, date);
    ApplyStatusBarLayout(LayoutStatusBar(Round(kConsoleClientWidth * scale_), date), view);
}

}  // namespace tesselux
