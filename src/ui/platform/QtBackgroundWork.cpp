#include "ui/platform/QtBackgroundWork.h"

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QEvent>

namespace tesselux {

namespace {

// The jobs for the pool and the calls for the interface thread, handed over
// under a lock of our own. Qt passes work between threads under its own
// locks, which ThreadSanitizer cannot see (Qt is not built with it); with
// only a bare pointer and a bare event crossing through Qt, every hand-over
// it checks is ordered by this lock, and a job touching the interface
// thread's state is still reported. One posted event runs one call, in the
// order they were added.
class HandOver final : public QObject {
public:
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
    };

    void AddJob(Job job) {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    // On a worker: the oldest job, then its `done` queued for the interface thread.
    void RunNextJob() {
        Job job;
        {
            const std::lock_guard lock(mutex_);
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job.work();
        if (job.done) {
            AddCall(std::move(job.done));
        }
    }
    void AddCall(std::function<void()> call) {
        {
            const std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
        }
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

protected:
    void customEvent(QEvent* /*event*/) override {
        std::function<void()> call;
        {
            const std::lock_guard lock(mutex_);
            if (calls_.empty()) {
                return;
            }
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call();
    }

private:
    std::mutex mutex_;
    std::deque<Job> jobs_;
    std::deque<std::function<void()>> calls_;
};

HandOver* HandOverOf(const std::unique_ptr<QObject>& guard) {
    return static_cast<HandOver*>(guard.get());
}

}  // namespace

QtBackgroundWork::QtBackgroundWork(int maxThreads) : guard_(std::make_unique<HandOver>()) {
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
    HandOver* handOver = HandOverOf(guard_);
    // A failure is caught on the worker and told with the answer, on the
    // interface thread; the lock of the hand-over orders the two.
    auto failure = std::make_shared<Failure>();
    handOver->AddJob({[failure, work = std::move(work)] { *failure = Attempt(kJobName, work); },
                      [this, failure, done = std::move(done)] {
                          Tell(*failure);
                          if (done) {
                              Tell(Attempt(kJobName, done));
                          }
                      }});
    // The guard outlives every running job (the destructor waits for them),
    // so it is still there to receive the `done`; and this object with it,
    // since every call still queued dies with the guard.
    pool_.start([handOver] { handOver->RunNextJob(); });
}

void QtBackgroundWork::Post(std::function<void()> task) {
    HandOverOf(guard_)->AddCall([this, task = std::move(task)] { Tell(Attempt(kJobName, task)); });
}

bool QtBackgroundWork::WaitForWork(int timeoutMs) { return pool_.waitForDone(timeoutMs); }

}  // namespace tesselux
