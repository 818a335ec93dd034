// Background work: the work leaves the interface thread, `done` comes back to
// it, and nothing comes back once the work object is gone.
#include <atomic>
#include <memory>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include "UiTests.h"
#include "ui/QtBackgroundWork.h"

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
