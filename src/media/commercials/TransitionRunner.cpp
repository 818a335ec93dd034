/*
 * Drives one transition from the frame timer: Run shows the start frame, starts TransTimer and
 * asks the worker for the frame one step ahead. Each Tick shows the frame that came back, or
 * passes it by when late, and asks for the next, until the clock reaches the duration; then the
 * end picture is shown and done runs. The timer-side fields live in a shared State that worker
 * answers reach only through a weak pointer, and generation discards answers from a cancelled run.
 */
#include "media/commercials/TransitionRunner.h"

#include "common/BackgroundWork.h"
#include "common/Clock.h"
#include "common/Timers.h"
#include "media/commercials/InterludeDisplay.h"
#include "media/transitions/Transition.h"

namespace tesselux {

struct TransitionRunner::State {
    Request request;
    std::function<void()> done;
    TimeStampMs start = 0;
    bool running = false;
    // Counts runs, so a frame rendered for a dropped run is dropped too.
    std::uint64_t generation = 0;
    // Set while a frame is out on the worker, so at most one frame is rendered ahead at a time.
    bool rendering = false;
    cv::Mat ready;
    std::int64_t readyAtMs = 0;  // the moment of the transition it was rendered for
};

TransitionRunner::TransitionRunner(Timers& timers, const Clock& clock, BackgroundWork& work,
                                   InterludeDisplay& display)
    : timers_(timers),
      clock_(clock),
      work_(work),
      display_(display),
      state_(std::make_shared<State>()) {
    timers_.Define(kTimer, kFrameMs, [this] { Tick(); });
}

TransitionRunner::~TransitionRunner() { timers_.Stop(kTimer); }

bool TransitionRunner::Running() const { return state_->running; }

void TransitionRunner::Cancel() {
    timers_.Stop(kTimer);
    State& s = *state_;
    ++s.generation;
    s.running = false;
    s.rendering = false;
    s.ready.release();
    s.done = nullptr;
    s.request = Request{};
}

void TransitionRunner::Run(Request request, std::function<void()> done) {
    // Cancel bumps generation, so a frame still on the worker for the previous run is dropped.
    Cancel();
    // With no effect, no duration or no start frame, the end picture shows at once and done runs
    // inside Run.
    if (request.effect <= 0 || request.durationMs <= 0 || request.from.empty()) {
        Show(request.to);
        if (done) {
            done();
        }
        return;
    }
    State& s = *state_;
    s.request = std::move(request);
    s.done = std::move(done);
    s.start = clock_.NowMs();
    s.running = true;
    Show(s.request.from);
    timers_.Start(kTimer);
    RenderAhead(0);
}

void TransitionRunner::Show(const cv::Mat& frame) {
    shown_ = frame;
    display_.ShowFrame(frame);
    ++framesShown_;
}

void TransitionRunner::Tick() {
    State& s = *state_;
    if (!s.running) {
        timers_.Stop(kTimer);
        return;
    }
    const std::int64_t elapsed = ElapsedMs(s.start, clock_.NowMs());
    if (elapsed >= s.request.durationMs) {
        // Taken before Cancel, which clears the request and done.
        const cv::Mat to = s.request.to;
        std::function<void()> done = std::move(s.done);
        Cancel();
        Show(to);
        if (done) {
            done();
        }
        return;
    }
    if (!s.ready.empty()) {
        // A frame more than a frame late is passed by: the next one is
        // rendered for now, so the transition keeps its duration.
        if (s.readyAtMs + kFrameMs < elapsed) {
            ++framesSkipped_;
        } else {
            Show(s.ready);
        }
        s.ready.release();
    }
    if (!s.rendering) {
        RenderAhead(elapsed);
    }
}

void TransitionRunner::RenderAhead(std::int64_t elapsedMs) {
    State& s = *state_;
    const std::int64_t target = elapsedMs + kFrameMs;
    if (target >= s.request.durationMs) {
        return;  // the last step shows the end picture itself
    }
    s.rendering = true;
    // Example: 20 ms elapsed in a 1000 ms transition renders for 40 ms, progress 0.04.
    const double progress = static_cast<double>(target) / s.request.durationMs;
    auto frame = std::make_shared<cv::Mat>();
    const std::weak_ptr<State> weak = state_;
    const std::uint64_t generation = s.generation;
    work_.RunNamed(
        "transition frame",
        [request = s.request, progress, frame] {
            const transitions::FrameRequest frameRequest{request.from, request.to, progress,
                                                         request.seed, request.background};
            transitions::RenderFrame(request.effect, frameRequest, *frame);
        },
        [weak, generation, frame, target] {
            const auto state = weak.lock();
            // A destroyed runner, or a cancelled or newer run, leaves the frame unused.
            if (!state || state->generation != generation) {
                return;
            }
            state->rendering = false;
            if (!frame->empty()) {
                state->ready = *frame;
                state->readyAtMs = target;
            }
        });
}

}  // namespace tesselux
