/*
 * Drives the cinema's schedule and frame clock from timer callbacks on the interface thread.
 * PrepareCinema gathers the inputs and hands scene building to a worker, whose completion starts
 * CineTicker. Each tick works out the step due by elapsed time and asks a worker to draw it into
 * one of two buffers, then shows the frame when the worker finishes. A generation counter lets
 * completions from an ended run return without touching state.
 */
#include "media/cinema/CinemaShow.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <numbers>

#include "common/BackgroundWork.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "dynamics/console/Console.h"
#include "dynamics/live/DynamicsController.h"
#include "engine/placement/MosaicBuilder.h"
#include "media/cinema/CinemaFrame.h"

namespace tesselux {

namespace {

constexpr int kCinemaTimerMs = 500;
constexpr int kMovieTimerMs = 250;

}  // namespace

float CinemaProgressAt(int n, int halfFrames) {
    if (halfFrames <= 0) {
        return 0.0f;
    }
    const double half = std::numbers::pi / 2.0;
    // Each half covers a quarter turn, so n = N is fully out and n = 2N is home again. For
    // example, N = 4 and n = 2 give sin(pi/4) cubed, about 0.354.
    const double angle = n < halfFrames
                             ? (static_cast<double>(n) / halfFrames) * half
                             : (static_cast<double>(n - halfFrames) / halfFrames) * half + half;
    const double s = std::sin(angle);
    return static_cast<float>(s * s * s);
}

CinemaShow::CinemaShow(Console& console, DynamicsController& controller, const MosaicState& mosaic,
                       MosaicDisplay& display, BackgroundWork& work)
    : console_(console), controller_(controller), mosaic_(mosaic), display_(display), work_(work) {
    Timers& timers = console_.ports().timers;
    // Errors of a tick are dropped: the next tick goes on.
    const auto quiet = [](auto handler) {
        return [handler] {
            try {
                handler();
            } catch (const std::exception&) {
            }
        };
    };
    timers.Define("CinemaTimer", kCinemaTimerMs, quiet([this] { CinemaTimerTimer(); }));
    timers.Define("MovieTimer", kMovieTimerMs, quiet([this] { MovieTimerTimer(); }));
    // tickMs_ still holds its default here; PrepareCinema sets the real interval before each run.
    timers.Define("CineTicker", tickMs_, quiet([this] { CineTickerTimer(); }));
    controller_.dynamicsToggled = [this](bool running) { DynamicsToggled(running); };
    console_.ports().view.SetEnabled("ForceCinemaBtn", false);
}

CinemaShow::~CinemaShow() {
    controller_.dynamicsToggled = nullptr;
    ++generation_;
}

void CinemaShow::DynamicsToggled(bool running) {
    Console& c = console_;
    c.ports().view.SetEnabled("ForceCinemaBtn", running);
    // "Test Animation" only plays while the show is stopped.
    const bool mosaicExists = !mosaic_.Mosaic.empty() && mosaic_.PlacedTiles.size() > 1;
    c.ports().view.SetEnabled("TestCinemaBtn", !running && mosaicExists && !Running());
    if (running) {
        if (c.values().Flag("SWVideo")) {
            ActivateCinema();
        }
    } else {
        // A run already waiting for a rest keeps waiting for the next start.
        c.ports().timers.Stop("CinemaTimer");
    }
}

void CinemaShow::ActivateCinema() {
    Console& c = console_;
    if (!c.lifecycle().SetupDone) {
        return;
    }
    cinemaStart_ = c.ports().clock.NowMs();
    c.ports().timers.Start("CinemaTimer");
    // FreqBox holds runs per hour, clamped to at least 1. The gauge spans the interval in seconds;
    // for example, 4 per hour gives 900.
    const int perHour = std::max(1, c.values().Integer("FreqBox"));
    c.ports().view.SetGaugeMaximum("CineProg", Round(3600.0 / perHour));
    c.ports().view.SetGaugePosition("CineProg", 0);
}

void CinemaShow::CinemaTimerTimer() {
    Console& c = console_;
    const std::int64_t seconds = ElapsedMs(cinemaStart_, c.ports().clock.NowMs()) / 1000;
    c.ports().view.SetGaugePosition("CineProg", static_cast<int>(seconds));
    const int perHour = std::max(1, c.values().Integer("FreqBox"));
    if (static_cast<double>(seconds) >= 3600.0 / perHour) {
        c.ports().timers.Stop("CinemaTimer");
        c.ports().timers.Start("MovieTimer");
    }
}

void CinemaShow::MovieTimerTimer() {
    Timers& timers = console_.ports().timers;
    // Only a rest is taken over, and never while a run is still going.
    if (!timers.IsEnabled("SleepTimer") || Running()) {
        return;
    }
    // Stopping SleepTimer keeps the rest from running out under the run. testRun_ false leaves the
    // buttons alone at Finish.
    timers.Stop("SleepTimer");
    timers.Stop("MovieTimer");
    testRun_ = false;
    PrepareCinema();
}

void CinemaShow::ForceCinemaNow() { console_.ports().timers.Start("MovieTimer"); }

void CinemaShow::TestCinema() {
    Console& c = console_;
    const bool mosaicExists = !mosaic_.Mosaic.empty() && mosaic_.PlacedTiles.size() > 1;
    if (c.dynamics().DynamicsRunning || Running() || !mosaicExists) {
        return;
    }
    testRun_ = true;
    // The show cannot start over a run: both would fly on the same layer.
    c.ports().view.SetEnabled("StartBtn", false);
    c.ports().view.SetEnabled("TestCinemaBtn", false);
    PrepareCinema();
}

void CinemaShow::PrepareCinema() {
    Console& c = console_;
    const TimeStampMs now = c.ports().clock.NowMs();
    auto inputs = std::make_shared<SceneInputs>();
    // The clock's upper 32 bits are folded into the lower ones by XOR. The chooser picks the menu
    // entry and any random mask.
    inputs->seed = static_cast<std::uint32_t>(now) ^ static_cast<std::uint32_t>(now >> 32);
    RandomGenerator chooser(inputs->seed ^ 0x9E3779B9u);
    const int index = ResolvePathIndex(c.values().Integer("DynamicBox"), chooser);
    if (runChanged) {
        runChanged(true);
    }
    const int rate = Round(c.values().Number("FrameBox"));
    const double duration = c.values().Number("DuraEdit");
    // For example, 25 fps and 4 s give 50 half-frames at a 40 ms tick. A recording interval, when
    // set, overrides the tick.
    halfFrames_ = std::max(0, Round(rate * duration / 2.0));
    tickMs_ =
        recordingTickMs_ > 0 ? recordingTickMs_ : std::max(1, Round(1000.0 / std::max(1, rate)));
    path_ = PathOfEntry(index);

    const CellGrid& grid = mosaic_.Plan.Grid;
    inputs->geometry = {grid.MosaicWidth, grid.MosaicHeight, grid.CellWidth, grid.CellHeight};
    inputs->columns = grid.Columns;
    inputs->rows = grid.Rows;
    // Entry 0 is unused, so at most size - 1 tiles are copied, keeping the same 1-based numbering.
    const int n = std::min(grid.CellCount(), static_cast<int>(mosaic_.PlacedTiles.size()) - 1);
    inputs->cells.assign(static_cast<std::size_t>(std::max(n, 0)) + 1, {});
    inputs->maskedOut.assign(inputs->cells.size(), false);
    for (int i = 1; i <= n; ++i) {
        const TPlaced& placed = mosaic_.PlacedTiles[i];
        inputs->cells[i] = {placed.X, placed.Y};
        inputs->maskedOut[i] = placed.Alpha;
    }
    inputs->path = path_;
    inputs->args = {grid.MosaicWidth, grid.MosaicHeight, Round(duration / 2.0), rate};
    inputs->picture = display_.ShownPicture();
    inputs->frameSize = display_.ShownSize();
    inputs->background = c.values().Colour("BackCol");
    const auto& masks = c.sourceLists().MaskFiles();
    if (!masks.empty()) {
        // The random-mask entry draws from all listed files. An index out of range leaves maskFile
        // unset.
        const int chosen = index == kRandomMaskEntry
                               ? chooser.Random(static_cast<int>(masks.size()))
                               : c.sourceLists().CurrentMask();
        if (chosen >= 0 && chosen < static_cast<int>(masks.size())) {
            inputs->maskFile = masks[chosen];
        }
    }

    stage_ = Stage::Preparing;
    const std::uint64_t generation = ++generation_;
    // The worker fills this shared slot, and the completion reads it on the interface thread.
    auto scene = std::make_shared<std::shared_ptr<CinemaScene>>();
    work_.RunNamed(
        "cinema preparation", [inputs, scene] { *scene = BuildCinemaScene(*inputs); },
        [this, scene, generation] {
            if (generation != generation_) {
                return;
            }
            if (!*scene || (*scene)->tiles.empty()) {
                // Nothing to fly: the rest goes on as if the run had been.
                Finish();
                return;
            }
            scene_ = std::move(*scene);
            for (cv::Mat& buffer : buffers_) {
                buffer.create(scene_->tiles.size(), CV_8UC4);
            }
            stage_ = Stage::Playing;
            step_ = 0;
            drawing_ = false;
            Timers& timers = console_.ports().timers;
            timers.SetInterval("CineTicker", tickMs_);
            timers.Start("CineTicker");
            // The ticker first fires one interval after Start, so this offset makes the first tick
            // land at time 0, which is step 0.
            runStart_ = console_.ports().clock.NowMs() + tickMs_;
        });
}

int CinemaEndStep(int halfFrames) { return halfFrames > 0 ? 2 * halfFrames : 1; }

int CinemaStepDue(std::int64_t t, int halfFrames, int tickMs) {
    if (t < 0 || tickMs <= 0) {
        return -1;
    }
    // For example, with N = 50 and a 40 ms tick, the turn comes at 2000 ms. t = 2100 stays on step
    // 50, t = 2350 gives 51, and the end step 100 falls at 4310 ms.
    const std::int64_t turning = static_cast<std::int64_t>(halfFrames) * tickMs;
    if (t <= turning) {
        return static_cast<int>(t / tickMs);
    }
    if (t < turning + kTurningPauseMs) {
        return halfFrames;
    }
    return halfFrames + 1 + static_cast<int>((t - turning - kTurningPauseMs) / tickMs);
}

void CinemaShow::CineTickerTimer() {
    if (stage_ != Stage::Playing) {
        console_.ports().timers.Stop("CineTicker");
        return;
    }
    const int due = CinemaStepDue(console_.ports().clock.NowMs() - runStart_, halfFrames_, tickMs_);
    if (due < step_) {
        return;
    }
    const int end = CinemaEndStep(halfFrames_);
    const int last = std::min(due, end);
    // Frames whose time has passed unseen are skipped, never shown late.
    for (int missed = step_; missed < last; ++missed) {
        // Step N is the pause and is never drawn, so it does not count as skipped.
        if (missed != halfFrames_) {
            ++stats_.skippedFrames;
        }
    }
    if (due >= end) {
        Finish();
        return;
    }
    step_ = due;
    // During the pause due stays at N, so later ticks return early and the step N-1 frame stays
    // shown.
    if (step_ != halfFrames_) {
        DrawStep(step_);
    }
    ++step_;
}

void CinemaShow::DrawStep(int step) {
    // Only one frame is drawn at a time; a tick that arrives while the worker is busy loses its
    // frame.
    if (drawing_) {
        ++stats_.skippedFrames;
        return;
    }
    drawing_ = true;
    const float x = CinemaProgressAt(step, halfFrames_);
    cv::Mat frame = buffers_[nextBuffer_];
    nextBuffer_ = 1 - nextBuffer_;
    auto drawMs = std::make_shared<double>(0.0);
    // The worker holds its own reference, so resetting scene_ in Finish cannot free the scene
    // mid-draw.
    std::shared_ptr<const CinemaScene> scene = scene_;
    const std::uint64_t generation = generation_;
    work_.RunNamed(
        "cinema frame",
        [scene, x, frame, drawMs, timed = frameTimed]() mutable {
            const auto start = std::chrono::steady_clock::now();
            DrawCinemaFrame(*scene, x, frame);
            *drawMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            if (timed) {
                timed(*drawMs);
            }
        },
        [this, frame, drawMs, generation] {
            // A stale frame leaves drawing_ alone, because Finish already cleared it for that run.
            if (generation != generation_) {
                return;
            }
            drawing_ = false;
            stats_.drawMs.push_back(*drawMs);
            ShowFrame(frame);
        });
}

void CinemaShow::ShowFrame(const cv::Mat& frame) {
    const CinemaGeometry& g = scene_->geometry;
    layer_.bitmap = frame;
    ++layer_.revision;
    layer_.rect = cv::Rect2d(0, 0, g.W, g.H);
    layer_.source = cv::Rect2d();
    layer_.alpha = 1.0;
    layer_.opaque = true;
    layer_.visible = true;
    display_.SetPhotoLayer(layer_);
    ++stats_.frames;
    if (RecordingActive && frameSink) {
        frameSink(frame);
    }
}

void CinemaShow::Finish() {
    Console& c = console_;
    // Bumping the generation first makes any preparation or frame still on a worker return when it
    // completes.
    ++generation_;
    stage_ = Stage::Idle;
    drawing_ = false;
    c.ports().timers.Stop("CineTicker");
    // The mosaic under the frames was never touched: hiding them shows it
    // again exactly as it was.
    layer_ = PhotoLayer{};
    // A failing layer reset is ignored so the run is still counted, the buttons are restored and
    // the interval restarts.
    try {
        display_.SetPhotoLayer(layer_);
    } catch (const std::exception&) {
    }
    scene_.reset();
    ++stats_.runs;
    if (runChanged) {
        runChanged(false);
    }
    if (testRun_) {
        testRun_ = false;
        c.ports().view.SetEnabled("StartBtn", true);
        c.ports().view.SetEnabled("TestCinemaBtn", true);
    }
    // The interval restarts only while the dynamics is running.
    if (c.dynamics().DynamicsRunning) {
        cinemaStart_ = c.ports().clock.NowMs();
        c.ports().timers.Start("CinemaTimer");
    }
    controller_.CinemaFinished();
}

}  // namespace tesselux
