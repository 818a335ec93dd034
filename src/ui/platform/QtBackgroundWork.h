#pragma once

#include <memory>

#include <QObject>
#include <QThreadPool>

#include "common/BackgroundWork.h"

namespace tesselux {

// Background work on a thread pool of its own. `done` is queued to the
// interface thread through a guard object; destroying this object waits for
// the work already running (a copy of a guest's photo is never cut off) and
// then drops every `done` still queued, so none runs after shutdown.
class QtBackgroundWork final : public BackgroundWork {
public:
    explicit QtBackgroundWork(int maxThreads = 1);
    ~QtBackgroundWork() override;

    QtBackgroundWork(const QtBackgroundWork&) = delete;
    QtBackgroundWork& operator=(const QtBackgroundWork&) = delete;

    void Run(std::function<void()> work, std::function<void()> done) override;
    // Queued straight to the interface thread, in order with the `done`s.
    void Post(std::function<void()> task) override;

    // Waits until every job has run its work (not its `done`); for tests.
    bool WaitForWork(int timeoutMs);

private:
    QThreadPool pool_;
    std::unique_ptr<QObject> guard_;
};

}  // namespace tesselux
