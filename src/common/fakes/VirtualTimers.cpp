/*
 * Simulated timers for tests. Each named entry keeps its interval, due time, enabled flag and
 * definition order. Advance moves a fake clock from one due time to the next, firing the earliest
 * due timer each step, with ties going to the earlier definition. Each firing is recorded in
 * fired_ and run through RunHandler, so a throwing handler is told rather than stopping the run.
 */
#include "common/fakes/VirtualTimers.h"

#include <stdexcept>

namespace tesselux {

VirtualTimers::Entry& VirtualTimers::Find(const std::string& name) {
    const auto it = entries_.find(name);
    if (it == entries_.end()) {
        // An unknown name throws, even from the const queries.
        throw std::out_of_range("unknown timer " + name);
    }
    return it->second;
}

const VirtualTimers::Entry& VirtualTimers::Find(const std::string& name) const {
    return const_cast<VirtualTimers*>(this)->Find(name);
}

void VirtualTimers::Define(const std::string& name, int intervalMs, Handler handler) {
    Entry entry;
    // A redefinition gets a fresh order, so on equal due times it fires after timers defined
    // earlier.
    entry.order = nextOrder_++;
    entry.intervalMs = intervalMs;
    entry.handler = std::move(handler);
    entries_[name] = std::move(entry);
}

void VirtualTimers::Start(const std::string& name) {
    Entry& entry = Find(name);
    entry.enabled = true;
    // Due counts from the current fake time: started at 1000 with interval 250, it is due at 1250.
    entry.due = clock_.NowMs() + entry.intervalMs;
}

void VirtualTimers::Stop(const std::string& name) { Find(name).enabled = false; }

void VirtualTimers::SetInterval(const std::string& name, int intervalMs) {
    Entry& entry = Find(name);
    entry.intervalMs = intervalMs;
    if (entry.enabled) {
        entry.due = clock_.NowMs() + intervalMs;
    }
}

int VirtualTimers::Interval(const std::string& name) const { return Find(name).intervalMs; }

bool VirtualTimers::IsEnabled(const std::string& name) const { return Find(name).enabled; }

// Timers of 100 and 250 ms started at 0, advanced by 500: they fire at 100, 200, 250, 300, 400,
// then both at 500 in definition order.
void VirtualTimers::Advance(std::int64_t ms) {
    const TimeStampMs target = clock_.NowMs() + ms;
    for (;;) {
        // A timer with interval 0 never fires, like a real one.
        std::map<std::string, Entry>::iterator next = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            const Entry& entry = it->second;
            if (!entry.enabled || entry.intervalMs <= 0 || entry.due > target) {
                continue;
            }
            if (next == entries_.end() || entry.due < next->second.due ||
                (entry.due == next->second.due && entry.order < next->second.order)) {
                next = it;
            }
        }
        if (next == entries_.end()) {
            break;
        }
        clock_.Set(next->second.due);
        // The next due time is set before the handler runs, so a handler that restarts or re-times
        // its own timer overrides it.
        next->second.due += next->second.intervalMs;
        fired_.push_back(next->first);
        // Copies: the handler may redefine or stop its own timer.
        const std::string name = next->first;
        const Handler handler = next->second.handler;
        if (handler) {
            RunHandler(name, handler);
        }
    }
    // The clock always ends at the target, even when nothing fired.
    clock_.Set(target);
}

}  // namespace tesselux
