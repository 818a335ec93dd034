#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "common/Clock.h"
#include "dynamics/console/MosaicDisplay.h"
#include "media/cinema/CinemaMenu.h"

namespace tesselux {

class BackgroundWork;
class Console;
class DynamicsController;
struct CinemaScene;
struct MosaicState;

// What the cinema has done, for the simulation's report and the benchmark.
struct CinemaStats {
    int runs = 0;                // runs finished
    int frames = 0;              // frames shown
    int skippedFrames = 0;       // frames not drawn because the previous one was late
    std::vector<double> drawMs;  // real drawing time of each frame shown
};

// The cinema: a few times an hour, during a rest of the live cycle, every
// tile of the mosaic flies out along a path and back.
//
// Schedule: `CinemaTimer` counts the interval, `MovieTimer` then waits for
// the cycle's rest (`SleepTimer` running), takes it over and starts a run;
// at its end the rest starts afresh and the interval count begins again.
// A run: the scene is prepared on a worker (far points, the saved picture
// scaled once to the size the view shows it at); `CineTicker` then asks for
// the frame due by the clock, which a worker draws while the interface
// thread only shows finished frames. A frame that would start while the
// previous one is still being drawn is skipped: the run keeps its length.
// The turning-point pause is a stretch of the timeline, never a sleep.
class CinemaShow {
public:
    CinemaShow(Console& console, DynamicsController& controller, const MosaicState& mosaic,
               MosaicDisplay& display, BackgroundWork& work);
    ~CinemaShow();

    CinemaShow(const CinemaShow&) = delete;
    CinemaShow& operator=(const CinemaShow&) = delete;

    // Starts counting the interval (the dynamics started with the cinema on).
    void ActivateCinema();
    void CinemaTimerTimer();
    void MovieTimerTimer();
    void CineTickerTimer();
    // "Force Animation": a run at the next rest.
    void ForceCinemaNow();
    // "Test Animation": a run at once while the dynamics is stopped.
    void TestCinema();
    // Starts a run now (the preparation, then the ticker).
    void PrepareCinema();

    // A run is being prepared or played.
    bool Running() const { return stage_ != Stage::Idle; }
    // The menu entry, family and pattern of the last run.
    const CinemaPath& LastPath() const { return path_; }
    const CinemaStats& Stats() const { return stats_; }
    // Half the run's frames (N) and its tick, as set at the last preparation.
    int HalfFrames() const { return halfFrames_; }
    int TickMs() const { return tickMs_; }

    // The recording's hook. While `RecordingActive`, every frame shown is
    // handed to `frameSink` (32-bit, at the view's size) on the interface
    // thread, and `runChanged` tells when a run starts and ends so the
    // recording can pause and resume its own ticker.
    bool RecordingActive = false;
    std::function<void(const cv::Mat& frame)> frameSink;
    std::function<void(bool running)> runChanged;
    // The recording's frame interval; from then on the cinema ticks at it
    // (0: the frame rate setting decides).
    void SetTickInterval(int ms) { recordingTickMs_ = ms; }

    // Told on the worker after each frame is drawn, with its drawing time;
    // for the benchmark.
    std::function<void(double ms)> frameTimed;

private:
    enum class Stage { Idle, Preparing, Playing };

    void DynamicsToggled(bool running);
    void DrawStep(int step);
    void ShowFrame(const cv::Mat& frame);
    void Finish();

    Console& console_;
    DynamicsController& controller_;
    const MosaicState& mosaic_;
    MosaicDisplay& display_;
    BackgroundWork& work_;

    Stage stage_ = Stage::Idle;
    bool testRun_ = false;
    CinemaPath path_;
    int halfFrames_ = 0;
    int tickMs_ = 50;
    int recordingTickMs_ = 0;
    TimeStampMs cinemaStart_ = 0;
    TimeStampMs runStart_ = 0;
    int step_ = 0;
    // Runs are numbered so a frame finished after its run ended is dropped.
    std::uint64_t generation_ = 0;
    bool drawing_ = false;
    std::shared_ptr<const CinemaScene> scene_;
    cv::Mat buffers_[2];
    int nextBuffer_ = 0;
    PhotoLayer layer_;
    CinemaStats stats_;
};

// The pause at the turning point, in milliseconds.
inline constexpr int kTurningPauseMs = 350;

// The run's timeline, from the first tick on (`sinceStart` ms): the step due
// then. Steps 0..N-1 and N+1..2N-1 are frames a tick apart, step N is the
// turning point, which lasts the pause, and the end step (2N, or 1 when N
// is 0) restores the picture.
int CinemaStepDue(std::int64_t sinceStart, int halfFrames, int tickMs);
int CinemaEndStep(int halfFrames);

// Progress of frame n of a run with N half-frames: sin^3 on the way out,
// cos^3 on the way back.
float CinemaProgressAt(int n, int halfFrames);

}  // namespace tesselux
