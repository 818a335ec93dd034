/*
 * Tests the cinema runs in the live cycle. A run starts only during a rest, whether it is due by
 * the clock or forced, and ends with the mosaic restored and the rest begun afresh. Tests also
 * cover the test animation while stopped, and skipping frames when drawing falls behind.
 * `runChanged` records the phase at each run's start and the clock at each end. Pure functions for
 * the run's timeline and a frame scene built from a small grid of cells are checked separately.
 */
#include <deque>
#include <functional>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/BackgroundWork.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/live/DynamicsController.h"
#include "engine/placement/MosaicBuilder.h"
#include "media/cinema/CinemaFrame.h"
#include "media/cinema/CinemaShow.h"
#include "support/LiveCycleFixture.h"

namespace tesselux {
namespace {

using Phase = DynamicsController::Phase;

// The live cycle with a small mosaic and the cinema, on the virtual clock.
// Rests are long (10 s) so a due run finds one soon.
class CinemaShowTest : public testing::LiveCycleFixture {
protected:
    // The show shares the fixture's console, controller, mosaic, display and immediate work.
    CinemaShow cinema{console, controller, initiator.mosaic(), display, work};
    std::vector<Phase> phaseAtRunStart;
    std::vector<TimeStampMs> runEnds;

    CinemaShowTest() {
        ControlValues& values = console.values();
        values.SetNumber("AmountSpin", 16);
        values.SetNumber("CellSpin", 24);
        values.SetNumber("FrameBox", 20);  // 50 ms ticks
        values.SetNumber("DuraEdit", 6);   // N = 60
        values.SetNumber("FreqBox", 60);   // every minute
        values.SetNumber("BlendBar", 2);
        values.SetNumber("ShowBar", 2);
        values.SetNumber("BoothBar", 2);
        values.SetNumber("FlyBar", 4);
        values.SetNumber("SleepBar", 20);  // 10 s
        values.SetNumber("ComBar", 14410);
        values.SetNumber("DynamicBox", 3);
        values.SetFlag("SWVideo", true);
        // Twelve library pictures of 64 x 48, each in its own colour, to fill the mosaic.
        for (int i = 0; i < 12; ++i) {
            const cv::Mat picture(64, 48, CV_8UC3, cv::Scalar(i * 20, 255 - i * 20, 90));
            cv::imwrite(root / ("library/pic" + std::to_string(i) + ".jpg"), picture);
        }
        console.bitmaps().Create();
        console.bitmaps().SourceBitmap = cv::Mat(48, 64, CV_8UC3, cv::Scalar(60, 120, 180));
        console.sourcePicturePath() = "/pictures/source.jpg";
        // The mosaic is built before `SetupDone` is set and before the callback is installed.
        initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
        console.lifecycle().SetupDone = true;
        cinema.runChanged = [this](bool running) {
            if (running) {
                phaseAtRunStart.push_back(controller.CurrentPhase());
            } else {
                runEnds.push_back(clock.NowMs());
            }
        };
    }

    void StartStop() { controller.StartPlacements(); }
    void Advance(std::int64_t ms) { timers.Advance(ms); }
    // Advances in 10 ms steps until the condition holds or the limit (5 minutes by default)
    // passes, then fails if it still does not hold. `ASSERT_TRUE` here returns only from this
    // helper; the calling test carries on.
    void RunUntil(const std::function<bool()>& condition, std::int64_t limitMs = 300'000) {
        for (std::int64_t t = 0; t < limitMs && !condition(); t += 10) {
            Advance(10);
        }
        ASSERT_TRUE(condition());
    }
};

TEST_F(CinemaShowTest, ADueRunTakesARestAndHandsBackAFreshOne) {
    StartStop();
    EXPECT_TRUE(view.Get("ForceCinemaBtn").enabled);
    EXPECT_TRUE(timers.IsEnabled("CinemaTimer"));
    // At 59 s of a one-minute frequency no run has started yet.
    Advance(59'000);
    EXPECT_EQ(cinema.Stats().runs, 0);
    EXPECT_FALSE(cinema.Running());
    RunUntil([&] { return cinema.Running(); });
    ASSERT_EQ(phaseAtRunStart.size(), 1u);
    EXPECT_EQ(phaseAtRunStart[0], Phase::Rest);
    // During a run the sleep and movie timers are off.
    EXPECT_FALSE(timers.IsEnabled("SleepTimer"));
    EXPECT_FALSE(timers.IsEnabled("MovieTimer"));
    const int placements = console.dynamics().PlacementCounter;
    const cv::Mat before = initiator.mosaic().Mosaic.clone();

    RunUntil([&] { return !cinema.Running(); });
    // 2N - 1 frames, all drawn: nothing was late on the virtual clock.
    EXPECT_EQ(cinema.HalfFrames(), 60);
    EXPECT_EQ(cinema.Stats().frames, 2 * 60 - 1);
    EXPECT_EQ(cinema.Stats().skippedFrames, 0);
    EXPECT_EQ(console.dynamics().PlacementCounter, placements) << "nothing placed during the run";
    EXPECT_FALSE(display.layer.visible) << "the saved picture is back";
    // The mosaic after the run is pixel for pixel the one before it.
    cv::Mat difference;
    cv::absdiff(before, initiator.mosaic().Mosaic, difference);
    EXPECT_EQ(cv::countNonZero(difference.reshape(1)), 0);
    // The run lasted its frames at 50 ms plus the pause at the turn.
    EXPECT_TRUE(timers.IsEnabled("SleepTimer"));
    EXPECT_TRUE(timers.IsEnabled("CinemaTimer"));
    EXPECT_EQ(controller.CurrentPhase(), Phase::Rest);
    const TimeStampMs end = runEnds.at(0);
    // The next fade-in comes 10 s after the run's end, within 100 ms, so the rest counts from the
    // end of the run, not from its own earlier start.
    RunUntil([&] { return controller.CurrentPhase() == Phase::FadeIn; });
    EXPECT_GE(clock.NowMs() - end, 10'000) << "the rest starts afresh after the run";
    EXPECT_LE(clock.NowMs() - end, 10'000 + 100);
}

// Forced during the show phase, the run does not start within a second; it waits for the rest.
TEST_F(CinemaShowTest, ARunWaitsForARestAndNeverCutsIntoAFlight) {
    StartStop();
    RunUntil([&] { return controller.CurrentPhase() == Phase::Show; });
    cinema.ForceCinemaNow();
    Advance(1000);
    EXPECT_FALSE(cinema.Running());
    RunUntil([&] { return cinema.Running(); });
    EXPECT_EQ(phaseAtRunStart.at(0), Phase::Rest);
}

TEST_F(CinemaShowTest, ARunDueWhileStoppedWaitsForTheFirstRestAfterTheNextStart) {
    StartStop();
    RunUntil([&] { return controller.CurrentPhase() == Phase::FadeIn; });
    // A forced run pending when the dynamics stop does not run while stopped, even after 120 s.
    // Stopping disables the cinema timer and the force button, and the movie timer is on while
    // idle.
    cinema.ForceCinemaNow();
    StartStop();  // stop: the placement under way ends without a rest
    EXPECT_FALSE(timers.IsEnabled("CinemaTimer"));
    EXPECT_FALSE(view.Get("ForceCinemaBtn").enabled);
    RunUntil([&] { return controller.CurrentPhase() == Phase::Idle; });
    Advance(120'000);
    EXPECT_EQ(cinema.Stats().runs, 0);
    EXPECT_FALSE(cinema.Running());
    EXPECT_TRUE(timers.IsEnabled("MovieTimer"));

    StartStop();
    RunUntil([&] { return cinema.Running(); });
    EXPECT_EQ(phaseAtRunStart.at(0), Phase::Rest);
    RunUntil([&] { return !cinema.Running(); });
    EXPECT_EQ(cinema.Stats().runs, 1);
}

// The test animation disables Start and its own button while it runs; a second request during the
// run is refused, so exactly one run is counted.
TEST_F(CinemaShowTest, TestAnimationRunsOnlyWhileStoppedAndLocksTheStart) {
    cinema.TestCinema();
    ASSERT_TRUE(cinema.Running());
    EXPECT_FALSE(view.Get("StartBtn").enabled);
    EXPECT_FALSE(view.Get("TestCinemaBtn").enabled);
    cinema.TestCinema();  // refused while a run goes on
    RunUntil([&] { return !cinema.Running(); });
    EXPECT_EQ(cinema.Stats().runs, 1);
    EXPECT_TRUE(view.Get("StartBtn").enabled);
    EXPECT_TRUE(view.Get("TestCinemaBtn").enabled);
    EXPECT_FALSE(timers.IsEnabled("SleepTimer"));
    EXPECT_FALSE(timers.IsEnabled("CinemaTimer"));

    // While the dynamics run, the test button is disabled and a call is ignored; after stopping,
    // the button is enabled again.
    StartStop();
    EXPECT_FALSE(view.Get("TestCinemaBtn").enabled);
    cinema.TestCinema();
    EXPECT_FALSE(cinema.Running()) << "ignored while the dynamics runs";
    StartStop();
    EXPECT_TRUE(view.Get("TestCinemaBtn").enabled);
}

// With the video switch off no cinema timer runs, but a forced run still plays. Effect 2 resolves
// to a random path entry from 3 to 63, as `ResolvePathIndex` does in the menu tests.
TEST_F(CinemaShowTest, TheSwitchOffLeavesTheScheduleAloneAndARandomEffectIsAPath) {
    console.values().SetFlag("SWVideo", false);
    console.values().SetNumber("DynamicBox", 2);
    StartStop();
    EXPECT_FALSE(timers.IsEnabled("CinemaTimer"));
    for (int run = 0; run < 5; ++run) {
        cinema.ForceCinemaNow();
        RunUntil([&] { return cinema.Running(); });
        EXPECT_GE(cinema.LastPath().index, 3);
        EXPECT_LE(cinema.LastPath().index, 63);
        RunUntil([&] { return !cinema.Running(); });
        Advance(1000);
    }
}

// Work whose finishing the test decides: a frame still being drawn when
// the next is due.
class HeldWork final : public BackgroundWork {
public:
    // The work runs at once, but its completion is queued; while `holding` is set, the caller
    // decides when frames count as finished by calling `Release`, which runs completions oldest
    // first.
    void Run(std::function<void()> work, std::function<void()> done) override {
        work();
        if (done) {
            held.push_back(std::move(done));
        }
        if (!holding) {
            Release();
        }
    }
    void Release() {
        while (!held.empty()) {
            auto done = std::move(held.front());
            held.pop_front();
            done();
        }
    }
    bool holding = false;
    std::deque<std::function<void()>> held;
};

TEST_F(CinemaShowTest, LateFramesAreSkippedAndTheRunKeepsItsLength) {
    HeldWork slow;
    // A second show with the holding work, so frames can be made late.
    CinemaShow late{console, controller, initiator.mosaic(), display, slow};
    late.TestCinema();
    ASSERT_TRUE(late.Running());
    const TimeStampMs start = clock.NowMs();
    // Holding begins after the test run has started.
    slow.holding = true;
    for (int i = 0; i < 200 && late.Running(); ++i) {
        Advance(50);
        if (i % 3 == 2) {
            slow.Release();  // every third frame is ready in time
        }
    }
    EXPECT_FALSE(late.Running());
    // 120 ticks of 50 ms plus the 350 ms turn, from the first tick.
    EXPECT_LE(clock.NowMs() - start, 50 + 120 * 50 + 350 + 50);
    EXPECT_GT(late.Stats().skippedFrames, 0);
    // Every frame of the run is either drawn or skipped: together they make 119.
    EXPECT_EQ(late.Stats().frames + late.Stats().skippedFrames, 2 * 60 - 1);
}

TEST(CinemaTimeline, StepsOfARun) {
    struct Row {
        int halfFrames;
        std::int64_t at;
        int step;
    };
    // N = 3 at 50 ms: frames 0, 1, 2, the turn until 500 ms, frames 4, 5, end.
    for (const Row& r :
         {Row{3, 0, 0}, Row{3, 149, 2}, Row{3, 150, 3}, Row{3, 499, 3}, Row{3, 500, 4},
          Row{3, 549, 4}, Row{3, 550, 5}, Row{3, 600, 6}, Row{3, 5000, 94},
          // N = 0: the run is the pause, then the end.
          Row{0, 0, 0}, Row{0, 349, 0}, Row{0, 350, 1}}) {
        // With N = 3, steps 0 to 2 each take 50 ms. Step 3 is the pause from 150 until 500 ms,
        // then steps 4 and 5 follow, and 600 ms reaches step 6, the end. Later times keep
        // counting: (5000 - 500) / 50 + 4 = 94.
        EXPECT_EQ(CinemaStepDue(r.at, r.halfFrames, 50), r.step) << r.halfFrames << " " << r.at;
    }
    // The end step is 6 for N = 3, and 1 for N = 0, where the run is only the pause.
    EXPECT_EQ(CinemaEndStep(3), 6);
    EXPECT_EQ(CinemaEndStep(0), 1);
    // Out with sin^3 from exactly 0, back with cos^3 not quite to 0.
    EXPECT_EQ(CinemaProgressAt(0, 60), 0.0f);
    EXPECT_GT(CinemaProgressAt(59, 60), 0.99f);
    // The progress is symmetric about step 60: step 61 matches step 59.
    EXPECT_NEAR(CinemaProgressAt(61, 60), CinemaProgressAt(59, 60), 1e-6);
    EXPECT_GT(CinemaProgressAt(119, 60), 0.0f);
    EXPECT_LT(CinemaProgressAt(119, 60), 1e-4f);
}

TEST(CinemaFrame, MaskedOutCellsAreNeverDrawnAndHomeIsThePicture) {
    // 4 x 3 cells of 10 x 8, each its own colour; cell 5 is masked out.
    SceneInputs in;
    // 4 columns by 3 rows of 10 x 8 cells. Cells are numbered down each column, so k = 5 is column
    // 1, row 1, the rectangle at (10, 8), and its blue value is 5·20 = 100.
    in.geometry = {40, 24, 10, 8};
    in.columns = 4;
    in.rows = 3;
    in.picture = cv::Mat(24, 40, CV_8UC3);
    // Cell lists are indexed from 1; entry 0 stays empty.
    in.cells.assign(13, {});
    in.maskedOut.assign(13, false);
    for (int k = 1; k <= 12; ++k) {
        const int column = (k - 1) / 3;
        const int row = (k - 1) % 3;
        in.cells[k] = {column, row};
        in.picture(cv::Rect(column * 10, row * 8, 10, 8)).setTo(cv::Scalar(k * 20, 7, 200));
    }
    in.maskedOut[5] = true;
    in.background = 0x000000;
    in.args = {40, 24, 3, 20};
    // Entries from several families. Every frame at each progress is checked for cell 5's colour
    // with full alpha, which must never appear.
    for (int index : {3, 14, 25, 36, 47, 58, 63, 54}) {
        in.path = PathOfEntry(index);
        in.seed = static_cast<std::uint32_t>(index);
        const auto scene = BuildCinemaScene(in);
        cv::Mat frame;
        for (float x : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
            DrawCinemaFrame(*scene, x, frame);
            cv::Mat masked;
            cv::inRange(frame, cv::Scalar(100, 7, 200, 255), cv::Scalar(100, 7, 200, 255), masked);
            ASSERT_EQ(cv::countNonZero(masked), 0) << index << " at " << x;
        }
        // Entry 63 is left out of the home check because the vibrating family starts away from
        // home, as the paths test shows.
        if (index < 63) {
            DrawCinemaFrame(*scene, 0.0f, frame);
            cv::Mat bgr;
            cv::cvtColor(frame, bgr, cv::COLOR_BGRA2BGR);
            cv::Mat expected = in.picture.clone();
            expected(cv::Rect(10, 8, 10, 8)).setTo(cv::Scalar::all(0));  // cell 5: background
            cv::Mat difference;
            cv::absdiff(bgr, expected, difference);
            EXPECT_EQ(cv::countNonZero(difference.reshape(1)), 0) << index;
        }
    }
}

// A mask entry whose file cannot be read falls back, and reports so through `fellBack`.
TEST(CinemaFrame, AMaskThatCannotBeUsedFallsBackToRandomLinear) {
    SceneInputs in;
    in.geometry = {40, 24, 10, 8};
    in.columns = 4;
    in.rows = 3;
    in.picture = cv::Mat(24, 40, CV_8UC3, cv::Scalar::all(90));
    in.cells.assign(13, {});
    for (int k = 1; k <= 12; ++k) {
        in.cells[k] = {(k - 1) / 3, (k - 1) % 3};
    }
    in.path = PathOfEntry(kSelectedMaskEntry);
    in.maskFile = "/no/such/mask.png";
    bool fellBack = false;
    const auto scene = BuildCinemaScene(in, &fellBack);
    EXPECT_TRUE(fellBack);
    int moved = 0;
    for (int k = 1; k <= 12; ++k) {
        moved += scene->far[k].X != scene->home[k].X || scene->far[k].Y != scene->home[k].Y;
    }
    // More than half of the 12 tiles get a far point away from home.
    EXPECT_GT(moved, 6);
}

}  // namespace
}  // namespace tesselux
