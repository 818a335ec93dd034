#include "dynamics/live/DynamicsController.h"

#include <exception>
#include <initializer_list>

#include "common/BackgroundWork.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "config/records/Records.h"
#include "dynamics/animation/FlyAnimation.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/kept/MosaicKeeper.h"
#include "dynamics/live/PhotoIntake.h"
#include "dynamics/live/PhotoList.h"
#include "dynamics/live/PhotoQueue.h"
#include "dynamics/moderation/PhotoModeration.h"

namespace tesselux {

namespace {

// ComBar at its maximum: no interlude ever becomes due.
constexpr int kNoInterlude = 14410;
constexpr int kNoInterludeGaugeMaximum = 259200;

}  // namespace

AnimationIntervals IntervalsForRate(int framesPerSecond) {
    const double rate = framesPerSecond > 0 ? framesPerSecond : 1;
    return {Round(500.0 / rate), Round(1000.0 / rate)};
}

DynamicsController::DynamicsController(Console& console, MosaicInitiator& initiator,
                                       MosaicDisplay& display, BackgroundWork& work)
    : console_(console),
      initiator_(initiator),
      photoList_(std::make_unique<PhotoList>(console.photoGrid())),
      intake_(std::make_unique<PhotoIntake>(console, *photoList_, work)),
      animation_(std::make_unique<FlyAnimation>(console, initiator.mosaic(), display, *photoList_,
                                                work, ProgramRandom())),
      moderation_(std::make_unique<PhotoModeration>(console, *intake_, *animation_, *photoList_,
                                                    initiator.mosaic(), display, work)),
      keeper_(std::make_unique<MosaicKeeper>(
          [&console] { return console.folders().WorkspaceFolder; }, work)) {
    animation_->SetPlacementObserver(keeper_.get());
    // A failing job is told in the event log; the show goes on.
    work.SetFailureSink([&log = console.log()](const std::string& line) { log.LogEvent(line); });
    DefineTimers();
    WireControls();
}

DynamicsController::~DynamicsController() = default;

void DynamicsController::DefineTimers() {
    Timers& timers = console_.ports().timers;
    const std::pair<const char*, void (DynamicsController::*)()> phases[] = {
        {"BlendTimer", &DynamicsController::BlendTimerTimer},
        {"ShowTimer", &DynamicsController::ShowTimerActive},
        {"FlyTimer", &DynamicsController::FlyCellIn},
        {"SleepTimer", &DynamicsController::CheckSleepTime},
        {"FlyTimerOut", &DynamicsController::FlyCellOut},
        {"ShowTimerOut", &DynamicsController::ShowTimerActiveOut},
        {"BlendTimerOut", &DynamicsController::BlendTimerTimerOut},
    };
    // The timers tell a failing handler in the log. A phase handler that
    // fails half-way leaves its placement with no phase to end it, and
    // PlacementBusy set: the placement is given up and the cycle goes on.
    for (const auto& [name, handler] : phases) {
        timers.Define(name, timers.Interval(name), [this, handler] {
            try {
                (this->*handler)();
            } catch (...) {
                AbandonPlacement();
                throw;
            }
        });
    }
    timers.Define("fpsTimer", timers.Interval("fpsTimer"), [this] { FpsTimerTimer(); });
    timers.Define("ComTimer", timers.Interval("ComTimer"), [this] { ComTimerTimer(); });
    // The intake's two timers hand over to each other: one that fails
    // half-way may leave neither running, and no booth photo would come in
    // again. The poll then runs on, and resumes a take-in that was due.
    const auto keepPolling = [this](void (PhotoIntake::*handler)()) {
        return [this, handler] {
            try {
                (intake_.get()->*handler)();
            } catch (...) {
                Timers& t = console_.ports().timers;
                if (!t.IsEnabled("NewTimer") && !t.IsEnabled("WaitTimer")) {
                    t.Start("NewTimer");
                }
                throw;
            }
        };
    };
    timers.Define("NewTimer", timers.Interval("NewTimer"),
                  keepPolling(&PhotoIntake::CheckForNewImage));
    timers.Define("WaitTimer", timers.Interval("WaitTimer"),
                  keepPolling(&PhotoIntake::WaitTimerTimer));
}

void DynamicsController::AbandonPlacement() {
    Timers& timers = console_.ports().timers;
    for (const char* timer : {"BlendTimer", "ShowTimer", "FlyTimer", "FlyTimerOut", "ShowTimerOut",
                              "BlendTimerOut", "SleepTimer", "fpsTimer"}) {
        timers.Stop(timer);
    }
    animation_->HideLayer();
    console_.dynamics().PlacementBusy = false;
    RestOrStop();
}

void DynamicsController::FlightsStopped() {
    // A source was loaded during a flight, which stops the flight timers.
    // The placement still ends: a photo lands in its cell at once, a tile
    // flying out is taken away; otherwise PlacementBusy would stay set and
    // refuse every later start.
    if (phase_ == Phase::Flight) {
        animation_->LandNow();
    } else if (phase_ == Phase::FlightOut) {
        animation_->HideLayer();
    } else {
        return;
    }
    console_.ports().timers.Stop("fpsTimer");
    console_.dynamics().PlacementBusy = false;
    RestOrStop();
}

void DynamicsController::WireControls() {
    Console& c = console_;
    c.values().AddListener([this](const std::string& name) {
        if (name == "FrameBox") {
            SetFrameRate();
        } else if (name == "CBInvert") {
            console_.dynamics().ReverseFlight = console_.values().Flag("CBInvert");
        }
    });
    photoList_->changed = [this](const GridChange& change) {
        ShowPhotoGridChange(console_.photoGrid(), change, console_.ports().view);
        ShowQueue();
    };
    initiator_.fillPhotoList = [this] {
        photoList_->Fill(initiator_.library().LibraryFiles, ProgramRandom(),
                         console_.ports().clock);
        // In clear mode the empty picture is put in place and the first block
        // drawn while the operator gets ready.
        animation_->EnsureCanvas();
        animation_->PrepareNextRebuild();
    };
    initiator_.libraryMeasured = [this](int count) { photoList_->LibraryMeasured(count); };
    intake_->photoTakenIn = [this](const std::string&) {
        // The photo is in the library: the booth folder no longer holds it.
        ShowCycleMode();
        animation_->PrepareNextPhoto();
    };
    intake_->takeInAbandoned = [this] { ShowCycleMode(); };
    initiator_.mosaicShown = [this] {
        animation_->ShowNewMosaicCount();
        KeepNewMosaic();
    };
    intake_->noticeChanged = [this] { ShowQueue(); };
    c.pictureLoader().flightsStopped = [this] { FlightsStopped(); };
    animation_->keptOriginal = [this](const std::string& name) {
        return intake_->TakeKeptOriginal(name);
    };
    // Writing the settings puts the flight direction back to the check box's.
    c.settings().written = [this] {
        console_.dynamics().ReverseFlight = console_.values().Flag("CBInvert");
    };
}

std::int64_t DynamicsController::Elapsed() const {
    return ElapsedMs(console_.dynamics().PhaseStart, console_.ports().clock.NowMs());
}

void DynamicsController::CountFrame() { ++console_.dynamics().FrameCount; }

void DynamicsController::SetStatusMode(int textKey) {
    console_.ports().view.SetStatusText(2, console_.texts().Text(textKey));
}

void DynamicsController::ShowCycleMode() {
    const DynamicsState& state = console_.dynamics();
    SetStatusMode(state.DynamicsRunning ? 133 : phase_ == Phase::Idle ? 119 : 111);
}

void DynamicsController::ResetGauges(std::initializer_list<const char*> gauges) {
    for (const char* gauge : gauges) {
        console_.ports().view.SetGaugePosition(gauge, 0);
    }
}

void DynamicsController::ReportPhase(const char* timer, std::int64_t plannedMs) {
    if (phaseEnded) {
        phaseEnded({phase_, plannedMs, Elapsed(), console_.ports().timers.Interval(timer)});
    }
}

void DynamicsController::SetFrameRate() {
    try {
        const AnimationIntervals intervals =
            IntervalsForRate(console_.values().Integer("FrameBox"));
        Timers& timers = console_.ports().timers;
        timers.SetInterval("BlendTimer", intervals.fadeMs);
        timers.SetInterval("BlendTimerOut", intervals.fadeMs);
        timers.SetInterval("FlyTimer", intervals.flightMs);
        timers.SetInterval("FlyTimerOut", intervals.flightMs);
    } catch (const std::exception&) {
        // The timers keep the intervals they had.
    }
}

void DynamicsController::StartPlacements(bool fromStartBtn) {
    Console& c = console_;
    DynamicsState& state = c.dynamics();
    ConsoleView& view = c.ports().view;
    // Before the first placement, so that it fills position 1.
    state.RandomFillPosition = 0;
    if (fromStartBtn) {
        try {
            state.DynamicsRunning = !state.DynamicsRunning;
            const bool running = state.DynamicsRunning;
            // "Initiate Mosaic" is ignored while the show runs, so it is shown
            // disabled then too.
            for (const char* control :
                 {"ShapeBar", "CellSpin", "AmountSpin", "RebuildBox", "SetFolderBtn", "InitBtn"}) {
                view.SetEnabled(control, !running);
            }
            if (running) {
                PhotoTrigger();
            } else {
                keeper_->Flush();
            }
            view.SetText("StartBtn", c.texts().Text(running ? 132 : 89));
            if (!c.values().Flag("CBClear")) {
                c.values().SetNumber("RebuildBox", 0);
            }
            SetStatusMode(running ? 133 : 111);
            if (dynamicsToggled) {
                dynamicsToggled(running);
            }
        } catch (const std::exception&) {
            // What changed stays changed; the cycle goes on from there.
        }
    }
    Timers& timers = c.ports().timers;
    timers.Start("ComTimer");
    timers.Start("NewTimer");
    state.InterludeStart = c.ports().clock.NowMs();
}

void DynamicsController::PhotoTrigger() {
    Console& c = console_;
    DynamicsState& state = c.dynamics();
    if (state.PlacementBusy) {
        return;
    }
    state.PlacementBusy = true;
    const ControlValues& values = c.values();
    animation_->EnsureCanvas();
    if (values.Flag("RBDrawMosaic") && state.ReverseFlight) {
        StartFlyOut();
    } else if (values.Flag("RBDrawMosaic") && values.Flag("CBClear") &&
               animation_->ClearModeBuilt()) {
        // A booth photo that has arrived flies in before the next block
        // (when the operator wants it), as in the normal cycle.
        if (animation_->BoothPhotoBeforeNextBlock()) {
            StartFlyIn();
        } else {
            StartRebuild();
        }
    } else {
        StartFlyIn();
    }
}

void DynamicsController::StartRebuild() {
    if (!animation_->PhotoRebuild()) {
        // Nothing to show (the reason is logged): the show goes on with a rest.
        console_.dynamics().PlacementBusy = false;
        RestOrStop();
        return;
    }
    BeginAnimation(Phase::FadeIn, "BlendTimer");
}

void DynamicsController::StartFlyIn() {
    if (!animation_->PhotoFlyIn()) {
        // No photo file at all: the cycle halts with the last picture on
        // screen until "Reset dynamic mode" and "Start Dynamics".
        console_.log().LogEvent("Warning: no photo of the photo list exists; the show waits");
        return;
    }
    BeginAnimation(Phase::FadeIn, "BlendTimer");
}

void DynamicsController::BeginAnimation(Phase phase, const char* timer) {
    DynamicsState& state = console_.dynamics();
    state.PhaseStart = console_.ports().clock.NowMs();
    state.FrameCount = 0;
    phase_ = phase;
    console_.ports().timers.Start(timer);
    console_.ports().timers.Start("fpsTimer");
}

void DynamicsController::StartFlyOut() {
    DynamicsState& state = console_.dynamics();
    if (!animation_->PhotoFlyOut()) {
        // Nothing could fly out (no visible tile with a readable file): the
        // placement is skipped, and the show goes on with a rest.
        console_.log().LogEvent("Warning: no tile of the mosaic could fly out; placement skipped");
        state.PlacementBusy = false;
        RestOrStop();
        return;
    }
    BeginAnimation(Phase::FlightOut, "FlyTimerOut");
}

void DynamicsController::BlendTimerTimer() {
    const int blend = console_.values().Integer("BlendBar");
    if (blend > 0) {
        CountFrame();
    }
    if (!animation_->FadeInFrame(Elapsed())) {
        return;
    }
    ReportPhase("BlendTimer", blend * 500LL);
    Timers& timers = console_.ports().timers;
    console_.dynamics().PhaseStart = console_.ports().clock.NowMs();
    timers.Stop("fpsTimer");
    timers.Stop("BlendTimer");
    phase_ = Phase::Show;
    timers.Start("ShowTimer");
}

void DynamicsController::ShowTimerActive() {
    Console& c = console_;
    const bool booth = c.dynamics().BoothPhotoShown;
    const std::int64_t duration = c.values().Integer(booth ? "BoothBar" : "ShowBar") * 500LL;
    const std::int64_t elapsed = Elapsed();
    c.ports().view.SetGaugePosition(booth ? "BoothProg" : "ShowProg", Round(elapsed / 100.0));
    if (elapsed < duration) {
        return;
    }
    ReportPhase("ShowTimer", duration);
    Timers& timers = c.ports().timers;
    c.dynamics().PhaseStart = c.ports().clock.NowMs();
    phase_ = Phase::Flight;
    timers.Start("fpsTimer");
    timers.Start("FlyTimer");
    timers.Stop("ShowTimer");
    c.dynamics().FrameCount = 0;
}

void DynamicsController::FlyCellIn() {
    CountFrame();
    if (animation_->FlightFrame(Elapsed())) {
        EndPlacement("FlyTimer", "FlyBar");
    }
}

void DynamicsController::EndPlacement(const char* timer, const char* durationBar) {
    ReportPhase(timer, console_.values().Integer(durationBar) * 500LL);
    console_.ports().timers.Stop(timer);
    console_.ports().timers.Stop("fpsTimer");
    console_.dynamics().PlacementBusy = false;
    RestOrStop();
}

void DynamicsController::RestOrStop() {
    Console& c = console_;
    if (c.dynamics().DynamicsRunning) {
        c.dynamics().PhaseStart = c.ports().clock.NowMs();
        phase_ = Phase::Rest;
        c.ports().timers.Start("SleepTimer");
    } else {
        phase_ = Phase::Idle;
        SetStatusMode(119);
        ResetGauges({"BlendProg", "ShowProg", "FlyProg"});
    }
}

void DynamicsController::FlyCellOut() {
    CountFrame();
    if (!animation_->FlightOutFrame(Elapsed())) {
        return;
    }
    ReportPhase("FlyTimerOut", console_.values().Integer("FlyBar") * 500LL);
    Timers& timers = console_.ports().timers;
    console_.dynamics().PhaseStart = console_.ports().clock.NowMs();
    phase_ = Phase::ShowOut;
    timers.Start("ShowTimerOut");
    timers.Stop("FlyTimerOut");
}

void DynamicsController::ShowTimerActiveOut() {
    Console& c = console_;
    const int show = c.values().Integer("ShowBar");
    const std::int64_t elapsed = Elapsed();
    c.ports().view.SetGaugePosition("ShowProg", std::max(0, Round(show * 5 - elapsed / 100.0)));
    if (elapsed < show * 500LL) {
        return;
    }
    ReportPhase("ShowTimerOut", show * 500LL);
    c.dynamics().PhaseStart = c.ports().clock.NowMs();
    phase_ = Phase::FadeOut;
    c.ports().timers.Stop("ShowTimerOut");
    c.ports().timers.Start("BlendTimerOut");
}

void DynamicsController::BlendTimerTimerOut() {
    CountFrame();
    if (animation_->FadeOutFrame(Elapsed())) {
        EndPlacement("BlendTimerOut", "BlendBar");
    }
}

void DynamicsController::CheckSleepTime() {
    Console& c = console_;
    DynamicsState& state = c.dynamics();
    const std::int64_t elapsed = Elapsed();
    ConsoleView& view = c.ports().view;
    view.SetGaugePosition("SleepProg", Round(elapsed / 100.0));
    const std::int64_t rest = c.values().Integer("SleepBar") * 500LL;
    if (elapsed < rest) {
        return;
    }
    ReportPhase("SleepTimer", rest);
    c.ports().timers.Stop("SleepTimer");
    phase_ = Phase::Idle;
    ResetGauges({"SleepProg", "FlyProg", "ShowProg", "BlendProg", "BoothProg", "WaitProg"});
    intake_->RestEnded();
    state.PhaseStart = c.ports().clock.NowMs();
    const StringGrid& grid = c.photoGrid();
    const bool boothWaits = grid.RowCount() > 2 && grid.Cell(3, 1) == "x";
    state.ReverseFlight = boothWaits ? false : c.values().Flag("CBInvert");
    SourceSelection& selection = c.selection();
    if (selection.commercialCount == 0) {
        selection.commercialIndex = -1;
    }
    if (!state.InterludeDue) {
        PhotoTrigger();
    } else if (selection.commercialIndex == -1) {
        MakeNewMosaic();
    } else if (!showCommercial || !showCommercial()) {
        // No interlude could be played: the cycle goes on as if it had been.
        c.log().LogEvent("Warning: the interlude could not be shown; the show goes on");
        InterludeFinished();
    }
}

void DynamicsController::ComTimerTimer() {
    Console& c = console_;
    DynamicsState& state = c.dynamics();
    const std::int64_t elapsed = ElapsedMs(state.InterludeStart, c.ports().clock.NowMs());
    const int interval = c.values().Integer("ComBar");
    const int maximum = interval >= kNoInterlude ? kNoInterludeGaugeMaximum : interval * 5;
    c.ports().view.SetGaugePosition("ComProg", std::min(maximum, Round(elapsed / 100.0)));
    if (interval < kNoInterlude && elapsed >= interval * 500LL) {
        state.InterludeDue = true;
    }
}

void DynamicsController::FpsTimerTimer() {
    Console& c = console_;
    c.ports().view.SetStatusText(
        4, c.texts().Text(26) + ": " + std::to_string(c.dynamics().FrameCount) + " fps");
    c.dynamics().FrameCount = 0;
    ShowQueue();
}

void DynamicsController::ShowQueue() {
    Console& c = console_;
    ShowPhotoQueue(MeasurePhotoQueue(*intake_, *photoList_, c.ports().clock.NowMs()), c.texts(),
                   c.ports().view, intake_->RefusedNotice());
}

void DynamicsController::ResetViewer() {
    Console& c = console_;
    try {
        Timers& timers = c.ports().timers;
        for (const char* timer :
             {"BlendTimer", "BlendTimerOut", "ShowTimer", "ShowTimerOut", "FlyTimer", "FlyTimerOut",
              "SleepTimer", "PictTimer", "WaitTimer", "NewTimer", "ComTimer", "fpsTimer"}) {
            timers.Stop(timer);
        }
        ResetGauges({"BlendProg", "ShowProg", "FlyProg", "SleepProg", "WaitProg", "BoothProg",
                     "PictProg", "ComProg"});
        ConsoleView& view = c.ports().view;
        view.SetEnabled("StartBtn", false);
        c.dynamics().DynamicsRunning = false;
        view.SetText("StartBtn", c.texts().Text(89));
        animation_->ClearLayer();
        c.dynamics().AutoRestart = false;
        c.dynamics().PlacementBusy = false;
        c.dynamics().InterludeDue = false;
        phase_ = Phase::Idle;
        if (stopInterlude) {
            stopInterlude();
        }
        initiator_.AnalyzeAndInitiate(MosaicInitiator::Sender::None);
    } catch (const std::exception&) {
        // The reset goes as far as it can; the operator can start again.
    }
}

void DynamicsController::InterludeFinished() {
    ResumeCycle();
    console_.ports().timers.Start("NewTimer");
}

void DynamicsController::ResumeCycle() {
    Console& c = console_;
    const TimeStampMs now = c.ports().clock.NowMs();
    c.dynamics().PhaseStart = now;
    c.dynamics().InterludeStart = now;
    c.dynamics().InterludeDue = false;
    PhotoTrigger();
    c.ports().timers.Start("ComTimer");
}

void DynamicsController::CinemaFinished() {
    Console& c = console_;
    if (c.dynamics().DynamicsRunning) {
        c.dynamics().PhaseStart = c.ports().clock.NowMs();
        phase_ = Phase::Rest;
        c.ports().timers.Start("SleepTimer");
    } else if (phase_ == Phase::Rest) {
        // Stopped during the run, which had taken the rest: the cycle is
        // at rest for good until the next start.
        phase_ = Phase::Idle;
        SetStatusMode(119);
    }
}

}  // namespace tesselux
