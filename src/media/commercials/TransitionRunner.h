#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <opencv2/core.hpp>

namespace tesselux {

class BackgroundWork;
class Clock;
class InterludeDisplay;
class Timers;

// Plays one picture transition on the display. Frames are rendered on a
// worker, one ahead, for the moment they will be shown; the interface
// thread only shows finished frames. The duration runs on the clock: a
// frame that comes late is skipped, the transition is never stretched.
class TransitionRunner {
public:
    // The frame timer's name; the runner defines it.
    static constexpr const char* kTimer = "TransTimer";
    static constexpr int kFrameMs = 20;

    TransitionRunner(Timers& timers, const Clock& clock, BackgroundWork& work,
                     InterludeDisplay& display);
    ~TransitionRunner();
    TransitionRunner(const TransitionRunner&) = delete;
    TransitionRunner& operator=(const TransitionRunner&) = delete;

    struct Request {
        cv::Mat from;    // 24-bit, the display's frame size
        cv::Mat to;      // 24-bit, the same size
        int effect = 0;  // 1..240; 0: no transition
        int durationMs = 0;
        std::uint32_t seed = 0;
        cv::Vec3b background{0, 0, 0};
    };
    // Shows `from`, then the frames, and ends on `to`; `done` runs when the
    // duration is over. With no effect or no duration `to` is shown and
    // `done` runs at once. A transition still running is dropped first.
    void Run(Request request, std::function<void()> done);
    // Stops a running transition without telling its end.
    void Cancel();
    bool Running() const;
    // The frame the display shows now (what the next transition starts from).
    const cv::Mat& Shown() const { return shown_; }
    // Frames shown and frames rendered too late to be shown, over all runs.
    int FramesShown() const { return framesShown_; }
    int FramesSkipped() const { return framesSkipped_; }

private:
    struct State;
    void Tick();
    void Show(const cv::Mat& frame);
    void RenderAhead(std::int64_t elapsedMs);

    Timers& timers_;
    const Clock& clock_;
    BackgroundWork& work_;
    InterludeDisplay& display_;
    std::shared_ptr<State> state_;
    cv::Mat shown_;
    int framesShown_ = 0;
    int framesSkipped_ = 0;
};

}  // namespace tesselux
