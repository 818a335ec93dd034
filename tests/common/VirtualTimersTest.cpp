/*
 * Tests the virtual timers that stand in for real ones in tests: Advance moves the virtual clock
 * forward and runs each due handler with the clock set to its due time, in time order. Start and
 * SetInterval restart a timer's countdown from the current time, and a handler may start or stop
 * timers while Advance is running.
 */
#include <gtest/gtest.h>

#include "common/fakes/VirtualTimers.h"

namespace tesselux {
namespace {

class VirtualTimersTest : public ::testing::Test {
protected:
    VirtualClock clock{1000};
    VirtualTimers timers{clock};
    std::vector<std::pair<std::string, TimeStampMs>> fired;

    void Define(const std::string& name, int interval) {
        timers.Define(name, interval, [this, name] { fired.emplace_back(name, clock.NowMs()); });
    }
};

// From 1000, fast is due at 1200, 1400 and 1600 and slow at 1300 and 1600, and the clock ends at
// 1000 + 650.
TEST_F(VirtualTimersTest, FiresDueTimersInTimeOrderWithTheClockAtTheirDueTime) {
    Define("slow", 300);
    Define("fast", 200);
    timers.Start("slow");
    timers.Start("fast");
    timers.Advance(650);
    const std::vector<std::pair<std::string, TimeStampMs>> expected = {
        {"fast", 1200}, {"slow", 1300}, {"fast", 1400}, {"slow", 1600}, {"fast", 1600}};
    // Equal due times fire in definition order: "slow" was defined first.
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(clock.NowMs(), 1650);
}

// A defined timer stays disabled until started; a zero interval is enabled yet never comes due.
TEST_F(VirtualTimersTest, StoppedAndZeroIntervalTimersNeverFire) {
    Define("stopped", 100);
    Define("zero", 0);
    timers.Start("zero");
    timers.Advance(1000);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(timers.IsEnabled("stopped"));
    EXPECT_TRUE(timers.IsEnabled("zero"));
}

TEST_F(VirtualTimersTest, StartAndIntervalChangeRestartTheCountdown) {
    Define("t", 500);
    timers.Start("t");
    timers.Advance(400);
    timers.Start("t");  // restart at 1400: next due 1900
    timers.Advance(400);
    EXPECT_TRUE(fired.empty());
    timers.SetInterval("t", 100);  // restart at 1800: due 1900
    timers.Advance(100);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].second, 1900);
    EXPECT_EQ(timers.Interval("t"), 100);
}

// first fires at 1100 and stops itself; second, started then, fires every 50 ms until 1260, so at
// 1150, 1200 and 1250.
TEST_F(VirtualTimersTest, HandlerMayStopItselfAndStartAnother) {
    timers.Define("first", 100, [this] {
        fired.emplace_back("first", clock.NowMs());
        timers.Stop("first");
        timers.Start("second");
    });
    Define("second", 50);
    timers.Start("first");
    timers.Advance(260);
    const std::vector<std::pair<std::string, TimeStampMs>> expected = {
        {"first", 1100}, {"second", 1150}, {"second", 1200}, {"second", 1250}};
    EXPECT_EQ(fired, expected);
}

}  // namespace
}  // namespace tesselux
