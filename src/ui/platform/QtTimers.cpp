/*
 * Keeps named Qt timers, each with its interval, enabled flag and handler, in a map keyed by name.
 * Define creates the timer once and leaves it stopped until Start; every change goes through Arm,
 * which runs the Qt timer only when enabled with a positive interval. On each timeout the handler
 * is looked up afresh by name.
 */
#include "ui/platform/QtTimers.h"

#include <stdexcept>

#include <QTimer>

namespace tesselux {

QtTimers::Slot& QtTimers::Find(const std::string& name) {
    const auto it = slots_.find(name);
    if (it == slots_.end()) {
        throw std::out_of_range("unknown timer " + name);
    }
    return it->second;
}

const QtTimers::Slot& QtTimers::Find(const std::string& name) const {
    // The const lookup reuses the non-const one, which changes nothing.
    return const_cast<QtTimers*>(this)->Find(name);
}

void QtTimers::Arm(Slot& slot) {
    if (slot.enabled && slot.intervalMs > 0) {
        slot.timer->start(slot.intervalMs);
    } else {
        slot.timer->stop();
    }
}

void QtTimers::Define(const std::string& name, int intervalMs, Handler handler) {
    // Redefining a name keeps its QTimer and connection, so a second Define does not add a second
    // timeout handler.
    auto [it, created] = slots_.try_emplace(name);
    Slot& slot = it->second;
    if (created) {
        slot.timer = new QTimer(this);
        slot.timer->setObjectName(QString::fromStdString(name));
        // Looked up on every tick: a handler may redefine its own timer.
        connect(slot.timer, &QTimer::timeout, this, [this, name] {
            const auto found = slots_.find(name);
            if (found == slots_.end() || !found->second.enabled || !found->second.handler) {
                return;
            }
            // A copy, so that a handler that replaces itself keeps running.
            const Handler run = found->second.handler;
            RunHandler(name, run);
        });
    }
    slot.intervalMs = intervalMs;
    // A defined timer always starts disabled, even if it was running before.
    slot.enabled = false;
    slot.handler = std::move(handler);
    Arm(slot);
}

void QtTimers::Start(const std::string& name) {
    Slot& slot = Find(name);
    slot.enabled = true;
    Arm(slot);
}

void QtTimers::Stop(const std::string& name) {
    Slot& slot = Find(name);
    slot.enabled = false;
    Arm(slot);
}

void QtTimers::SetInterval(const std::string& name, int intervalMs) {
    Slot& slot = Find(name);
    slot.intervalMs = intervalMs;
    Arm(slot);
}

int QtTimers::Interval(const std::string& name) const { return Find(name).intervalMs; }

bool QtTimers::IsEnabled(const std::string& name) const { return Find(name).enabled; }

}  // namespace tesselux
