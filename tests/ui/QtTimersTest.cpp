// Named Qt timers. Ticks are delivered by emitting the timer's timeout, so
// no test waits for real time.
#include <stdexcept>

#include <QTest>
#include <QTimer>

#include "UiTests.h"
#include "ui/platform/QtTimers.h"

namespace tesselux::test {

namespace {

// Emits the named timer's timeout through the meta-object, so the handler runs at once without
// waiting for the interval. A failed QVERIFY here returns from Tick only, but the test is still
// marked as failed.
void Tick(QtTimers& timers, const char* name) {
    auto* timer = timers.findChild<QTimer*>(QString::fromLatin1(name));
    QVERIFY2(timer != nullptr, name);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

// Returns nullptr when no timer of that name exists. Callers dereference the result, so pass only
// names that have been defined.
QTimer* TimerOf(QtTimers& timers, const char* name) {
    return timers.findChild<QTimer*>(QString::fromLatin1(name));
}

}  // namespace

// Each test makes its own QtTimers. Its QTimer children are named after their definitions, which
// is how TimerOf and Tick reach them.
class QtTimersTest : public QObject {
    Q_OBJECT

private slots:
    void startedTimersRunTheirHandlers() {
        QtTimers timers;
        int newTicks = 0;
        int waitTicks = 0;
        timers.Define("NewTimer", 2000, [&] { ++newTicks; });
        timers.Define("WaitTimer", 200, [&] { ++waitTicks; });
        // Define alone leaves the timer stopped.
        QVERIFY(!timers.IsEnabled("NewTimer"));
        QVERIFY(!TimerOf(timers, "NewTimer")->isActive());

        timers.Start("NewTimer");
        QVERIFY(timers.IsEnabled("NewTimer"));
        QVERIFY(TimerOf(timers, "NewTimer")->isActive());
        QCOMPARE(TimerOf(timers, "NewTimer")->interval(), 2000);
        Tick(timers, "NewTimer");
        Tick(timers, "NewTimer");
        // Each tick runs only the handler of the timer it belongs to.
        QCOMPARE(newTicks, 2);
        QCOMPARE(waitTicks, 0);

        timers.Stop("NewTimer");
        QVERIFY(!timers.IsEnabled("NewTimer"));
        QVERIFY(!TimerOf(timers, "NewTimer")->isActive());
    }

    void changingTheIntervalKeepsTheTimerRunning() {
        QtTimers timers;
        timers.Define("BlendTimer", 30, [] {});
        timers.SetEnabled("BlendTimer", true);
        // SetInterval on a running timer keeps it active at the new interval.
        timers.SetInterval("BlendTimer", 33);
        QCOMPARE(timers.Interval("BlendTimer"), 33);
        QVERIFY(TimerOf(timers, "BlendTimer")->isActive());
        QCOMPARE(TimerOf(timers, "BlendTimer")->interval(), 33);
        timers.SetInterval("BlendTimer", 12);
        timers.Stop("BlendTimer");
        // On a stopped timer, SetInterval records the interval but does not start the timer.
        timers.SetInterval("BlendTimer", 50);
        QVERIFY(!TimerOf(timers, "BlendTimer")->isActive());
    }

    // Qt would fire a zero interval continuously; an operator's timer with
    // interval 0 never fires, though it counts as enabled.
    void zeroIntervalNeverFires() {
        QtTimers timers;
        timers.Define("PictTimer", 0, [] {});
        timers.Start("PictTimer");
        QVERIFY(timers.IsEnabled("PictTimer"));
        // Enabled with interval 0, the QTimer stays inactive. Giving it 200 later starts it,
        // because it still counts as enabled.
        QVERIFY(!TimerOf(timers, "PictTimer")->isActive());
        timers.SetInterval("PictTimer", 200);
        QVERIFY(TimerOf(timers, "PictTimer")->isActive());
    }

    void definingAgainReplacesTheTimer() {
        QtTimers timers;
        std::vector<int> heard;
        timers.Define("FlyTimer", 30, [&] { heard.push_back(1); });
        timers.Start("FlyTimer");
        timers.Define("FlyTimer", 40, [&] { heard.push_back(2); });
        // Redefining a name keeps a single QTimer for it, resets it to stopped, and takes the new
        // interval and handler.
        QCOMPARE(timers.findChildren<QTimer*>().size(), 1);
        QVERIFY(!timers.IsEnabled("FlyTimer"));
        QCOMPARE(timers.Interval("FlyTimer"), 40);
        timers.Start("FlyTimer");
        Tick(timers, "FlyTimer");
        QCOMPARE(heard, std::vector<int>{2});
    }

    // A handler may stop or redefine its own timer while it runs.
    void handlersMayRedefineTheirOwnTimer() {
        QtTimers timers;
        std::vector<std::string> heard;
        timers.Define("SleepTimer", 200, [&] {
            heard.push_back("first");
            // Redefining the timer inside its handler must not destroy the handler that is still
            // running, as the later push of "first done" shows.
            timers.Define("SleepTimer", 200, [&] { heard.push_back("second"); });
            timers.Start("SleepTimer");
            heard.push_back("first done");
        });
        timers.Start("SleepTimer");
        Tick(timers, "SleepTimer");
        // The second tick runs only the new handler.
        Tick(timers, "SleepTimer");
        QCOMPARE(heard, (std::vector<std::string>{"first", "first done", "second"}));
    }

    void aStoppedTimerIgnoresALateTick() {
        QtTimers timers;
        int ticks = 0;
        timers.Define("ShowTimer", 200, [&] { ++ticks; });
        timers.Start("ShowTimer");
        timers.Stop("ShowTimer");
        // A timeout delivered after Stop must not reach the handler, so the handler is gated by
        // the enabled state as well.
        Tick(timers, "ShowTimer");
        QCOMPARE(ticks, 0);
    }

    // A failing handler is told, and its timer runs on.
    void aFailingHandlerIsToldAndItsTimerRunsOn() {
        QtTimers timers;
        std::vector<std::string> told;
        // Each failure reaches the sink as one line: the word Warning, the timer name and the
        // exception's message.
        timers.SetFailureSink([&](const std::string& line) { told.push_back(line); });
        int ticks = 0;
        timers.Define("NewTimer", 2000, [&] {
            if (++ticks == 1) {
                throw std::runtime_error("share gone");
            }
        });
        timers.Start("NewTimer");
        Tick(timers, "NewTimer");
        QCOMPARE(told, std::vector<std::string>{"Warning: NewTimer: share gone"});
        // The exception does not stop the timer, and the next tick runs the handler again.
        QVERIFY(TimerOf(timers, "NewTimer")->isActive());
        Tick(timers, "NewTimer");
        QCOMPARE(ticks, 2);
    }

    void unknownNamesAreRefused() {
        QtTimers timers;
        // Each call throws std::out_of_range for a name that was never defined.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, timers.Start("ComTimer"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, timers.Interval("ComTimer"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, timers.IsEnabled("ComTimer"));
    }
};

UI_TEST(QtTimersTest);

}  // namespace tesselux::test

#include "QtTimersTest.moc"
