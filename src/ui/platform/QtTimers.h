#pragma once

#include <map>
#include <string>

#include <QObject>

#include "common/Timers.h"

class QTimer;

namespace tesselux {

// The console's named timers as Qt timers; each handler runs on the
// interface thread when its timer times out. The timers are children of this
// object and carry their names, so they can be inspected like any control.
class QtTimers final : public QObject, public Timers {
    Q_OBJECT

public:
    explicit QtTimers(QObject* parent = nullptr) : QObject(parent) {}

    // A name that was never defined is a programming error: std::out_of_range.
    void Define(const std::string& name, int intervalMs, Handler handler) override;
    void Start(const std::string& name) override;
    void Stop(const std::string& name) override;
    void SetInterval(const std::string& name, int intervalMs) override;
    int Interval(const std::string& name) const override;
    bool IsEnabled(const std::string& name) const override;

private:
    struct Slot {
        QTimer* timer = nullptr;
        int intervalMs = 0;
        bool enabled = false;
        Handler handler;
    };
    Slot& Find(const std::string& name);
    const Slot& Find(const std::string& name) const;
    // A running timer with interval 0 never fires, as an operator-facing
    // timer is expected to behave; Qt would fire it continuously instead.
    static void Arm(Slot& slot);

    std::map<std::string, Slot> slots_;
};

}  // namespace tesselux
