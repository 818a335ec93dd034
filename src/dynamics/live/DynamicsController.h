#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tesselux {

class BackgroundWork;
class Console;
class FlyAnimation;
class MosaicKeeper;
class MosaicDisplay;
class MosaicInitiator;
class PhotoIntake;
class PhotoList;
class PhotoModeration;

// The live presentation cycle: a state machine of named timers. Each phase
// has its timer; a phase ends when the time since `PhaseStart` reaches its
// duration, and the handler that notices it stops its own timer and starts
// the next phase's. One placement at a time (`PlacementBusy`). Beside the
// phases, the booth poll and take-in, the interlude interval and the
// frames-per-second display run on their own timers.
class DynamicsController {
public:
    // The phase the cycle is in, for the console and the simulation.
    enum class Phase { Idle, FadeIn, Show, Flight, FlightOut, ShowOut, FadeOut, Rest };

    DynamicsController(Console& console, MosaicInitiator& initiator, MosaicDisplay& display,
                       BackgroundWork& work);
    ~DynamicsController();

    DynamicsController(const DynamicsController&) = delete;
    DynamicsController& operator=(const DynamicsController&) = delete;

    // "Start Dynamics" / "Stop Dynamics". `fromStartBtn` is false for the
    // callers that only restart the poll and the interlude interval.
    void StartPlacements(bool fromStartBtn = true);
    // Starts the next placement unless one is in progress.
    void PhotoTrigger();
    // "Reset dynamic mode".
    void ResetViewer();
    // FrameBox changed: the animation timers follow the frame rate.
    void SetFrameRate();

    // Hand-overs: an interlude that has finished, and the cinema that took a
    // rest and gives it back.
    void InterludeFinished();
    void CinemaFinished();
    // The new-mosaic cycle: the next checked source picture, a fresh build,
    // and the cycle restarting by itself.
    void MakeNewMosaic();
    void AutoStartNewMosaic();

    // The next checked source picture built on the build worker and the
    // cycle's next placement prepared for it, while the view keeps the old
    // mosaic; `done` is told whether a mosaic was built. False (and no
    // `done`) when no build could start.
    bool BuildNextSource(std::function<void(bool built)> done);

    // Plays a due interlude; unset while no interlude player exists. False
    // when none could start (the cycle then goes on at once).
    std::function<bool()> showCommercial;
    // A reset ends a running interlude without handing back.
    std::function<void()> stopInterlude;
    // Told when "Start Dynamics" starts (true) or stops (false) the show, so
    // the cinema can start or cancel its schedule.
    std::function<void(bool running)> dynamicsToggled;

    Phase CurrentPhase() const { return phase_; }
    PhotoList& photoList() { return *photoList_; }
    PhotoIntake& intake() { return *intake_; }
    FlyAnimation& animation() { return *animation_; }
    // The moderation queue, the guests' photo whereabouts and the search.
    PhotoModeration& moderation() { return *moderation_; }
    // The workspace's description of the mosaic on show (for the exports).
    MosaicKeeper& keeper() { return *keeper_; }

    // Told when a phase ends: which, how long it was set to last, how long
    // it lasted, and the interval of its timer (for the simulation's
    // punctuality report).
    struct PhaseTiming {
        Phase phase = Phase::Idle;
        std::int64_t plannedMs = 0;
        std::int64_t actualMs = 0;
        int tickMs = 0;
    };
    std::function<void(const PhaseTiming&)> phaseEnded;

private:
    void DefineTimers();
    void WireControls();
    std::int64_t Elapsed() const;
    void ReportPhase(const char* timer, std::int64_t plannedMs);
    void CountFrame();
    void SetStatusMode(int textKey);
    // Status panel 2 back to the cycle's own mode once a booth photo is in:
    // "Dynamic mode", or after a stop "Stop signal given" until the cycle
    // rests in "Static mode".
    void ShowCycleMode();
    void StartFlyIn();
    // The first phase of a placement: its timer and the frame counter run.
    void BeginAnimation(Phase phase, const char* timer);
    void StartFlyOut();
    // A clear-mode placement: the next block or cell is rebuilt.
    void StartRebuild();
    void RestOrStop();
    void ResetGauges(std::initializer_list<const char*> gauges);

    void BlendTimerTimer();
    void ShowTimerActive();
    void FlyCellIn();
    void CheckSleepTime();
    void FlyCellOut();
    void ShowTimerActiveOut();
    void BlendTimerTimerOut();
    void ComTimerTimer();
    void FpsTimerTimer();
    // The booth photos waiting, to the status bar and the "Images" tab.
    void ShowQueue();
    // A placement's last phase has run its course: its timers stop, and the
    // cycle rests or stops.
    void EndPlacement(const char* timer, const char* durationBar);
    // The cycle goes on after an interlude or a new mosaic: a placement
    // starts, and the interlude interval counts afresh.
    void ResumeCycle();
    // A phase handler failed: its placement ends here, and the cycle rests
    // or stops as after a landing.
    void AbandonPlacement();
    // The fly timers were stopped by a source load.
    void FlightsStopped();
    // The new-mosaic build is over, with a new mosaic or without one.
    void NewMosaicEnded(bool built);
    // A new mosaic is on show: the keeper starts its description afresh.
    void KeepNewMosaic();

    Console& console_;
    MosaicInitiator& initiator_;
    std::unique_ptr<PhotoList> photoList_;
    std::unique_ptr<PhotoIntake> intake_;
    std::unique_ptr<FlyAnimation> animation_;
    std::unique_ptr<PhotoModeration> moderation_;
    std::unique_ptr<MosaicKeeper> keeper_;
    Phase phase_ = Phase::Idle;
};

// The animation timers' intervals for a frame rate: fades tick every
// 500 / rate ms, flights every 1000 / rate ms, rounded half to even.
struct AnimationIntervals {
    int fadeMs = 0;
    int flightMs = 0;
};
AnimationIntervals IntervalsForRate(int framesPerSecond);

}  // namespace tesselux
