#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/Timers.h"

namespace tesselux {

// Timers on a virtual clock. Advancing time fires every due timer in the
// order of its due time (ties in the order the timers were defined), moving
// the clock to each due time first, so handlers see the time they would see
// in production.
class VirtualTimers final : public Timers {
public:
    explicit VirtualTimers(VirtualClock& clock) : clock_(clock) {}

    void Define(const std::string& name, int intervalMs, Handler handler) override;
    void Start(const std::string& name) override;
    void Stop(const std::string& name) override;
    void SetInterval(const std::string& name, int intervalMs) override;
    int Interval(const std::string& name) const override;
    bool IsEnabled(const std::string& name) const override;

    // Moves the clock forward by `ms`, firing due timers on the way.
    void Advance(std::int64_t ms);
    // Names of the timers fired so far, in firing order.
    const std::vector<std::string>& FiredLog() const { return fired_; }
    void ClearFiredLog() { fired_.clear(); }

private:
    struct Entry {
        int order = 0;
        int intervalMs = 0;
        bool enabled = false;
        TimeStampMs due = 0;
        Handler handler;
    };
    Entry& Find(const std::string& name);
    const Entry& Find(const std::string& name) const;

    VirtualClock& clock_;
    std::map<std::string, Entry> entries_;
    std::vector<std::string> fired_;
    int nextOrder_ = 0;
};

}  // namespace tesselux
