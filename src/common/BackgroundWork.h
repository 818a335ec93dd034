#pragma once

#include <functional>
#include <utility>

namespace tesselux {

// Runs slow work (decoding, copying, preparing pictures) away from the
// interface thread, so no timer handler of the show holds up a frame.
class BackgroundWork {
public:
    virtual ~BackgroundWork() = default;

    // Runs `work` on a worker, then `done` (when set) on the interface thread.
    // `work` must not touch state that the interface thread uses meanwhile;
    // it hands its results to `done` through its own captures.
    virtual void Run(std::function<void()> work, std::function<void()> done) = 0;

    // Runs `task` on the interface thread, after what was posted or finished
    // before it; callable from a worker, so a long job can report progress.
    virtual void Post(std::function<void()> task) {
        Run([] {}, std::move(task));
    }
};

// Runs both at once, in the caller: for the headless simulation and tests,
// where time only moves when the virtual clock is advanced.
class ImmediateWork final : public BackgroundWork {
public:
    void Run(std::function<void()> work, std::function<void()> done) override {
        work();
        if (done) {
            done();
        }
    }
};

}  // namespace tesselux
