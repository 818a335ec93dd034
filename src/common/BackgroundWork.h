#pragma once

#include <functional>
#include <string>
#include <utility>

#include "common/Failures.h"

namespace tesselux {

// Runs slow work (decoding, copying, preparing pictures) away from the
// interface thread, so no timer handler of the show holds up a frame.
//
// A job that fails never ends the program: its failure is caught, told on
// the interface thread ("Warning: " + the job's name + ": " + the failure),
// and its `done` still runs, with whatever results the work left (each
// `done` reads missing results as nothing done), so whoever waits for the
// job goes on. A failing `done` or posted task is told the same way.
class BackgroundWork {
public:
    // The name of a job that was given none.
    static constexpr const char* kJobName = "background job";

    virtual ~BackgroundWork() = default;

    // Runs `work` on a worker, then `done` (when set) on the interface thread.
    // `work` must not touch state that the interface thread uses meanwhile;
    // it hands its results to `done` through its own captures.
    virtual void Run(std::function<void()> work, std::function<void()> done) = 0;

    // The same, with a name for the failure report.
    void RunNamed(const std::string& name, std::function<void()> work, std::function<void()> done) {
        Run(Named(name, std::move(work)), Named(name, std::move(done)));
    }

    // Runs `task` on the interface thread, after what was posted or finished
    // before it; callable from a worker, so a long job can report progress.
    virtual void Post(std::function<void()> task) {
        Run([] {}, std::move(task));
    }

    // Where failures are told (the event log); set on the interface thread.
    void SetFailureSink(FailureReport::Sink sink) { failures_.SetSink(std::move(sink)); }

protected:
    // For implementations, on the interface thread.
    void Tell(const Failure& failure) { failures_.Tell(failure); }

private:
    FailureReport failures_;
};

// Runs both at once, in the caller: for the headless simulation and tests,
// where time only moves when the virtual clock is advanced.
class ImmediateWork final : public BackgroundWork {
public:
    void Run(std::function<void()> work, std::function<void()> done) override {
        Tell(Attempt(kJobName, work));
        if (done) {
            Tell(Attempt(kJobName, done));
        }
    }
};

}  // namespace tesselux
