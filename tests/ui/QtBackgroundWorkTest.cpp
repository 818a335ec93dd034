// Background work: the work leaves the interface thread, `done` comes back to
// it, and nothing comes back once the work object is gone.
#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include "UiTests.h"
#include "ui/platform/QtBackgroundWork.h"

namespace tesselux::test {

class QtBackgroundWorkTest : public QObject {
    Q_OBJECT

private slots:
    void workRunsAwayAndDoneComesBack() {
        QtBackgroundWork work;
        std::atomic<QThread*> worker = nullptr;
        QThread* doneThread = nullptr;
        work.Run([&] { worker = QThread::currentThread(); },
                 [&] { doneThread = QThread::currentThread(); });
        QTRY_VERIFY(doneThread != nullptr);
        QCOMPARE(doneThread, QThread::currentThread());
        QVERIFY(worker.load() != nullptr);
        QVERIFY(worker.load() != QThread::currentThread());
    }

    void jobsRunInTheOrderAsked() {
        QtBackgroundWork work;
        std::vector<int> order;
        for (int i = 0; i < 5; ++i) {
            work.Run([] {}, [&order, i] { order.push_back(i); });
        }
        QTRY_COMPARE(order.size(), std::size_t{5});
        QCOMPARE(order, (std::vector<int>{0, 1, 2, 3, 4}));
    }

    // A job that fails on the worker is told on the interface thread, and
    // its answer still comes; a failing answer or posted task is told too,
    // and the jobs after them run.
    void failingJobsAreToldAndTheWorkGoesOn() {
        QtBackgroundWork work;
        std::vector<std::string> told;
        QThread* toldOn = nullptr;
        work.SetFailureSink([&](const std::string& line) {
            told.push_back(line);
            toldOn = QThread::currentThread();
        });
        bool answered = false;
        work.RunNamed(
            "booth photo copy", [] { throw std::runtime_error("disk gone"); },
            [&] { answered = true; });
        work.Run([] { throw 7; }, {});
        work.Run([] {}, [] { throw std::runtime_error("no list"); });
        work.Post([] { throw std::logic_error("late"); });
        int after = 0;
        work.Run([] {}, [&] { ++after; });
        QTRY_COMPARE(after, 1);
        QVERIFY(answered);
        QCOMPARE(toldOn, QThread::currentThread());
        // A post is queued at once, ahead of answers whose work still runs.
        std::sort(told.begin(), told.end());
        QCOMPARE(told, (std::vector<std::string>{"Warning: background job: late",
                                                 "Warning: background job: no list",
                                                 "Warning: background job: unknown failure",
                                                 "Warning: booth photo copy: disk gone"}));
    }

    void aLateDoneAfterShutdownDoesNothing() {
        auto work = std::make_unique<QtBackgroundWork>();
        std::atomic<bool> worked = false;
        bool done = false;
        work->Run([&] { worked = true; }, [&] { done = true; });
        QVERIFY(work->WaitForWork(5000));
        work.reset();  // its `done` is queued but not yet delivered
        QCoreApplication::processEvents();
        QVERIFY(worked);
        QVERIFY(!done);
    }
};

UI_TEST(QtBackgroundWorkTest);

}  // namespace tesselux::test

#include "QtBackgroundWorkTest.moc"
