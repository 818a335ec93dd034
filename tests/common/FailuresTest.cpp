// Timer handlers and background jobs that fail: told once in the log, and
// the timer or the job's answer goes on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/BackgroundWork.h"
#include "common/fakes/VirtualTimers.h"

namespace tesselux {
namespace {

// With FlyTimer every 50 ms and NewTimer every 100 ms, advancing 500 ms from 1000 gives 10 and 5
// ticks: a throwing handler neither disables its own timer nor keeps the other timer from firing.
TEST(FailingTimerHandler, IsToldOnceAndItsTimerAndTheOthersRunOn) {
    VirtualClock clock{1000};
    VirtualTimers timers{clock};
    std::vector<std::string> told;
    timers.SetFailureSink([&](const std::string& line) { told.push_back(line); });
    int ticks = 0;
    bool failing = true;
    int otherTicks = 0;
    // The counter goes up before the throw, so ticks counts every call, whether it failed or not.
    timers.Define("FlyTimer", 50, [&] {
        ++ticks;
        if (failing) {
            throw std::runtime_error("no picture");
        }
    });
    timers.Define("NewTimer", 100, [&] { ++otherTicks; });
    timers.Start("FlyTimer");
    timers.Start("NewTimer");

    timers.Advance(500);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(otherTicks, 5);
    EXPECT_TRUE(timers.IsEnabled("FlyTimer"));
    // Ten failing ticks in a row give one line, in the form "Warning: <timer name>: <exception
    // text>".
    EXPECT_EQ(told, std::vector<std::string>{"Warning: FlyTimer: no picture"})
        << "once, not every tick";

    // Once it has run to its end, a new failure is told again.
    failing = false;
    timers.Advance(50);
    failing = true;
    // The tick at 168 succeeded and ended the run of failures, so this failing tick counts as a
    // new failure and adds the second line.
    timers.Advance(50);
    EXPECT_EQ(told.size(), 2u);
}

TEST(FailingTimerHandler, ThatThrowsNoExceptionObjectIsToldToo) {
    VirtualClock clock{0};
    VirtualTimers timers{clock};
    std::vector<std::string> told;
    timers.SetFailureSink([&](const std::string& line) { told.push_back(line); });
    // An int is not a std::exception and has no message to quote, so the line says "unknown
    // failure" instead.
    timers.Define("ComTimer", 1000, [] { throw 42; });
    timers.Start("ComTimer");
    timers.Advance(1000);
    EXPECT_EQ(told, std::vector<std::string>{"Warning: ComTimer: unknown failure"});
}

// The cases a job can fail in, with work done at once.
struct JobCase {
    const char* what;
    bool workFails;
    bool doneFails;
    // Picks RunNamed over Run; the given name then replaces "background job" in the line.
    bool named;
    // The one line expected in the sink for this case.
    const char* told;
};

class FailingJob : public ::testing::TestWithParam<JobCase> {};

// Each case fails in exactly one of the two callbacks: done must still be called after run throws,
// and a throw from done is caught as well, so each case gives exactly one line.
TEST_P(FailingJob, IsToldAndItsAnswerStillRuns) {
    const JobCase& job = GetParam();
    ImmediateWork work;
    std::vector<std::string> told;
    work.SetFailureSink([&](const std::string& line) { told.push_back(line); });
    bool answered = false;
    const auto run = [&] {
        if (job.workFails) {
            throw std::runtime_error("disk gone");
        }
    };
    const auto done = [&] {
        answered = true;
        if (job.doneFails) {
            throw std::runtime_error("no list");
        }
    };
    if (job.named) {
        work.RunNamed("booth photo copy", run, done);
    } else {
        work.Run(run, done);
    }
    EXPECT_TRUE(answered) << job.what;
    EXPECT_EQ(told, std::vector<std::string>{job.told}) << job.what;
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, FailingJob,
    ::testing::Values(
        JobCase{"work", true, false, false, "Warning: background job: disk gone"},
        JobCase{"named work", true, false, true, "Warning: booth photo copy: disk gone"},
        JobCase{"answer", false, true, false, "Warning: background job: no list"},
        JobCase{"named answer", false, true, true, "Warning: booth photo copy: no list"}));

TEST(FailingJob, APostedTaskThatFailsIsTold) {
    ImmediateWork work;
    std::vector<std::string> told;
    work.SetFailureSink([&](const std::string& line) { told.push_back(line); });
    // ImmediateWork runs each posted task at once; the failing task is reported under "background
    // job", and the task posted after it still runs.
    work.Post([] { throw std::logic_error("late"); });
    bool ran = false;
    work.Post([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(told, std::vector<std::string>{"Warning: background job: late"});
}

}  // namespace
}  // namespace tesselux
