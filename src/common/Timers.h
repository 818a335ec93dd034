#pragma once

#include <functional>
#include <string>

#include "common/Failures.h"

namespace tesselux {

// Named timers of the console. Handlers run one at a time on the interface
// thread. Starting a timer (or changing the interval of a running one)
// restarts its countdown, as an operator-facing timer is expected to.
class Timers {
public:
    using Handler = std::function<void()>;

    virtual ~Timers() = default;

    // Creates a stopped timer. Defining a name twice replaces the first one.
    virtual void Define(const std::string& name, int intervalMs, Handler handler) = 0;
    virtual void Start(const std::string& name) = 0;
    virtual void Stop(const std::string& name) = 0;
    virtual void SetInterval(const std::string& name, int intervalMs) = 0;
    virtual int Interval(const std::string& name) const = 0;
    virtual bool IsEnabled(const std::string& name) const = 0;

    void SetEnabled(const std::string& name, bool enabled) { enabled ? Start(name) : Stop(name); }

    // Where a failing handler is told (the event log), as
    // "Warning: " + the timer's name + ": " + the failure.
    void SetFailureSink(FailureReport::Sink sink) { failures_.SetSink(std::move(sink)); }

protected:
    // Every implementation runs its handlers through this: a failure is
    // caught and told, and the timer keeps its state, so one bad tick never
    // ends the show. Whoever defines a handler sets right what a half-run
    // handler of its own leaves behind.
    void RunHandler(const std::string& name, const Handler& handler) {
        failures_.Tell(Attempt(name, handler));
    }

private:
    FailureReport failures_;
};

}  // namespace tesselux
