#include "ui/QtBackgroundWork.h"

#include <QMetaObject>

namespace tesselux {

QtBackgroundWork::QtBackgroundWork(int maxThreads) : guard_(std::make_unique<QObject>()) {
    // One worker by default: file jobs of the intake then run in the order
    // they were asked for.
    pool_.setMaxThreadCount(maxThreads);
}

QtBackgroundWork::~QtBackgroundWork() {
    pool_.waitForDone();
    // Deleting the guard discards the `done` calls still queued for it.
    guard_.reset();
}

void QtBackgroundWork::Run(std::function<void()> work, std::function<void()> done) {
    QObject* guard = guard_.get();
    pool_.start([this, guard, work = std::move(work), done = std::move(done)]() mutable {
        // A failure is caught here, on the worker, and told with the answer.
        Failure failure = Attempt(kJobName, work);
        if (!done && !failure.Happened()) {
            return;
        }
        // The guard outlives every running job (the destructor waits for
        // them), so it is still there to receive the call; and this object
        // with it, since every call still queued dies with the guard.
        QMetaObject::invokeMethod(
            guard,
            [this, failure = std::move(failure), done = std::move(done)] {
                Tell(failure);
                if (done) {
                    Tell(Attempt(kJobName, done));
                }
            },
            Qt::QueuedConnection);
    });
}

void QtBackgroundWork::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(
        guard_.get(), [this, task = std::move(task)] { Tell(Attempt(kJobName, task)); },
        Qt::QueuedConnection);
}

bool QtBackgroundWork::WaitForWork(int timeoutMs) { return pool_.waitForDone(timeoutMs); }

}  // namespace tesselux
