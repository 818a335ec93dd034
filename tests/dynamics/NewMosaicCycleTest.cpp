#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <thread>

#include <opencv2/imgcodecs.hpp>

#include "common/BackgroundWork.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/live/DynamicsController.h"
#include "support/FakePorts.h"
#include "support/LiveCycleFixture.h"
#include "support/RecordingDisplay.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

using Phase = DynamicsController::Phase;

// A worker the test drives: each job waits until RunJobs runs it on a
// thread of its own; its posts and its answer then wait until Deliver runs
// them, in order, on the test's thread, which stands for the interface
// thread.
class HeldWork final : public BackgroundWork {
public:
    void Run(std::function<void()> work, std::function<void()> done) override {
        jobs_.push_back({std::move(work), std::move(done)});
    }
    void Post(std::function<void()> task) override {
        const std::lock_guard lock(mutex_);
        answers_.push_back(std::move(task));
    }
    std::size_t Pending() const { return jobs_.size(); }
    void RunJobs() {
        while (!jobs_.empty()) {
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            std::thread([&job] { job.work(); }).join();
            if (job.done) {
                Post(std::move(job.done));
            }
        }
    }
    void Deliver() {
        std::deque<std::function<void()>> answers;
        {
            const std::lock_guard lock(mutex_);
            answers.swap(answers_);
        }
        for (auto& answer : answers) {
            answer();
        }
    }

private:
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
    };
    std::deque<Job> jobs_;
    std::mutex mutex_;
    std::deque<std::function<void()>> answers_;
};

// The live cycle over three source pictures of different shapes, with the
// interlude due after 30 s and no interlude media, so each due interlude
// builds the next source's mosaic.
class NewMosaicCycleTest : public testing::LiveCycleFixture {
protected:
    HeldWork builds;

    NewMosaicCycleTest() {
        std::filesystem::create_directories(root / "sources");
        ControlValues& values = console.values();
        values.SetText("SourceFolder", root / "sources");
        values.SetNumber("AmountSpin", 16);
        values.SetNumber("CellSpin", 24);
        values.SetNumber("FrameBox", 20);
        for (const char* bar : {"BlendBar", "ShowBar", "BoothBar", "FlyBar", "SleepBar"}) {
            values.SetNumber(bar, 2);  // 1 s each
        }
        values.SetNumber("ComBar", 60);  // 30 s
        values.SetNumber("FlyBox", 0);
        for (int i = 0; i < 12; ++i) {
            const cv::Mat picture(64, 48, CV_8UC3, cv::Scalar(i * 20, 255 - i * 20, 90));
            cv::imwrite(root / ("library/pic" + std::to_string(i) + ".jpg"), picture);
        }
        // 4:3, 3:4 and 2:1: each source gives a mosaic of its own height.
        cv::imwrite(root / "sources/a.png", cv::Mat(48, 64, CV_8UC3, cv::Scalar(200, 40, 40)));
        cv::imwrite(root / "sources/b.png", cv::Mat(64, 48, CV_8UC3, cv::Scalar(40, 200, 40)));
        cv::imwrite(root / "sources/c.png", cv::Mat(32, 64, CV_8UC3, cv::Scalar(40, 40, 200)));
        console.bitmaps().Create();
        console.sourceLists().SourcesInit();
        console.selection().currentSource = 0;
        console.pictureLoader().LoadPicture();
        initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
    }

    void Advance(std::int64_t ms) { timers.Advance(ms); }
    // Runs the show until the interlude is due and a rest begins.
    void RunUntilTheRestBeforeTheNewMosaic() {
        controller.StartPlacements();
        Advance(31'000);
        ASSERT_TRUE(console.dynamics().InterludeDue);
        for (int step = 0; step < 1000 && controller.CurrentPhase() != Phase::Rest; ++step) {
            Advance(10);
        }
        ASSERT_EQ(controller.CurrentPhase(), Phase::Rest);
    }
    // The rest's end starts the new mosaic.
    void EndTheRest() {
        for (int step = 0; step < 1000 && controller.CurrentPhase() == Phase::Rest; ++step) {
            Advance(10);
        }
    }
    void RunIntoTheNewMosaic() {
        RunUntilTheRestBeforeTheNewMosaic();
        EndTheRest();
    }
    bool Logged(const std::string& text) {
        for (const auto& line : console.log().Lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    int MosaicRows() const { return initiator.mosaic().Plan.Grid.Rows; }
};

TEST_F(NewMosaicCycleTest, ADueInterludeBuildsTheNextSourceOnTheWorkerWhileTheOldMosaicStays) {
    initiator.SetBuildWork(&builds);
    const cv::Mat old = display.shown;
    const int shows = display.shows;
    const int oldRows = MosaicRows();
    RunIntoTheNewMosaic();

    // The build waits on its worker: the old mosaic is shown, the show is
    // quiet, and the operator cannot start a second build.
    ASSERT_EQ(builds.Pending(), 1u);
    EXPECT_EQ(console.selection().currentSource, 1);
    const int placements = console.dynamics().PlacementCounter;
    Advance(10'000);
    builds.RunJobs();  // finished, but its answer not yet delivered
    Advance(1'000);
    EXPECT_EQ(display.shows, shows);
    EXPECT_EQ(display.shown.data, old.data);
    EXPECT_EQ(MosaicRows(), oldRows);
    EXPECT_EQ(console.bitmaps().SourceBitmap.rows, 48) << "the old source until the swap";
    EXPECT_EQ(controller.CurrentPhase(), Phase::Idle);
    EXPECT_EQ(console.dynamics().PlacementCounter, placements);
    for (const char* timer : {"BlendTimer", "FlyTimer", "SleepTimer", "ComTimer"}) {
        EXPECT_FALSE(timers.IsEnabled(timer)) << timer;
    }
    EXPECT_FALSE(view.Get("InitBtn").enabled);
    EXPECT_FALSE(view.Get("StartBtn").enabled);
    EXPECT_FALSE(Logged("New mosaic created: " + (root / "sources/b.png")));

    // The swap, on this thread: the new mosaic, its log line, and the cycle
    // going on by itself.
    const std::thread::id here = std::this_thread::get_id();
    builds.Deliver();
    EXPECT_EQ(display.shows, shows + 1);
    EXPECT_EQ(display.shownOn, here);
    EXPECT_NE(display.shown.data, old.data);
    EXPECT_EQ(display.shown.rows, initiator.mosaic().Mosaic.rows);
    EXPECT_GT(MosaicRows(), oldRows) << "the 3:4 source's mosaic is taller";
    EXPECT_EQ(console.bitmaps().SourceBitmap.rows, 64);
    EXPECT_TRUE(Logged("New mosaic created: " + (root / "sources/b.png")));
    EXPECT_EQ(controller.CurrentPhase(), Phase::FadeIn);
    EXPECT_EQ(console.dynamics().PlacementCounter, placements + 1);
    EXPECT_TRUE(timers.IsEnabled("ComTimer"));
    EXPECT_FALSE(console.dynamics().InterludeDue);
    EXPECT_FALSE(console.dynamics().AutoRestart);
    EXPECT_FALSE(view.Get("ProgGauge").visible);
}

// In clear mode the new mosaic starts empty in the background colour, in
// the same turn as the swap, and is then rebuilt block by block.
TEST_F(NewMosaicCycleTest, InClearModeTheNewMosaicStartsEmptyAndIsRebuilt) {
    console.values().SetFlag("CBClear", true);
    console.values().SetNumber("BackCol", 0);
    initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
    initiator.SetBuildWork(&builds);
    RunIntoTheNewMosaic();
    builds.RunJobs();
    builds.Deliver();
    ASSERT_TRUE(Logged("New mosaic created: " + (root / "sources/b.png")));
    EXPECT_EQ(display.shown.rows, initiator.mosaic().Mosaic.rows);
    EXPECT_EQ(cv::countNonZero(display.shown.reshape(1)), 0) << "the finished mosaic never shows";
    EXPECT_EQ(controller.CurrentPhase(), Phase::FadeIn);
    EXPECT_EQ(console.dynamics().AutoRestart, false);
}

TEST_F(NewMosaicCycleTest, WithEverySourceUncheckedTheCycleEndsOnTheLastSource) {
    console.selection().sourceTicks.assign(3, false);
    RunIntoTheNewMosaic();
    EXPECT_EQ(console.selection().currentSource, 2);
    EXPECT_TRUE(Logged("New mosaic created: " + (root / "sources/c.png")));
    EXPECT_EQ(controller.CurrentPhase(), Phase::FadeIn);
}

// A source that gives no mosaic must not freeze an unattended show: the old
// mosaic stays, with its source, and the cycle goes on with it. Both with
// the build worker and with the build at once.
TEST_F(NewMosaicCycleTest, AFailedBuildKeepsTheOldMosaicAndTheCycleGoesOn) {
    for (const bool onWorker : {true, false}) {
        SCOPED_TRACE(onWorker ? "on the worker" : "at once");
        initiator.SetBuildWork(onWorker ? &builds : nullptr);
        const int shows = display.shows;
        const cv::Mat oldSource = console.bitmaps().SourceBitmap;
        const std::string oldPath = console.sourcePicturePath();
        const int oldRows = MosaicRows();
        const int warnings = static_cast<int>(dialogs.Texts("warning").size());
        RunUntilTheRestBeforeTheNewMosaic();
        // The next source is far too wide for a grid of 16 tiles across.
        const std::string next = console.sourceLists().SourceFiles()[static_cast<std::size_t>(
            (console.selection().currentSource + 1) % 3)];
        const std::string saved = next + ".saved";
        std::filesystem::copy_file(next, saved);
        cv::imwrite(next, cv::Mat(2, 640, CV_8UC3, cv::Scalar(10, 10, 10)));
        EndTheRest();
        builds.RunJobs();
        builds.Deliver();
        builds.RunJobs();
        std::filesystem::rename(saved, next);
        EXPECT_EQ(static_cast<int>(dialogs.Texts("warning").size()), warnings + 1)
            << "the grid problem, told on this thread";
        EXPECT_TRUE(Logged("Warning: the show goes on with the old mosaic"));
        EXPECT_EQ(display.shows, shows);
        EXPECT_EQ(MosaicRows(), oldRows);
        EXPECT_EQ(console.bitmaps().SourceBitmap.data, oldSource.data) << "the old source stays";
        EXPECT_EQ(console.sourcePicturePath(), oldPath);
        EXPECT_EQ(controller.CurrentPhase(), Phase::FadeIn);
        EXPECT_TRUE(timers.IsEnabled("ComTimer"));
        EXPECT_FALSE(console.dynamics().InterludeDue);
        EXPECT_FALSE(console.dynamics().AutoRestart);

        // The next interlude tries the source after the one that failed.
        const int source = console.selection().currentSource;
        for (int step = 0; step < 6000 && display.shows == shows; ++step) {
            Advance(10);
            builds.RunJobs();
            builds.Deliver();
        }
        EXPECT_EQ(console.selection().currentSource, (source + 1) % 3);
        EXPECT_EQ(display.shows, shows + 1);
        controller.StartPlacements();  // stop, for the next round
        for (int step = 0; step < 1000 && controller.CurrentPhase() != Phase::Idle; ++step) {
            Advance(10);
        }
    }
}

// A stop while the new mosaic is built: the mosaic is shown, nothing
// starts, and the interlude has had its turn, so the first rest after the
// next start begins a placement, not another new mosaic.
TEST_F(NewMosaicCycleTest, AStopWhileTheNewMosaicIsBuiltClearsTheDueInterlude) {
    initiator.SetBuildWork(&builds);
    const int shows = display.shows;
    RunIntoTheNewMosaic();
    controller.StartPlacements();  // stop
    builds.RunJobs();
    builds.Deliver();
    builds.RunJobs();  // the old mosaic freed
    EXPECT_EQ(display.shows, shows + 1);
    EXPECT_EQ(controller.CurrentPhase(), Phase::Idle);
    EXPECT_FALSE(console.dynamics().InterludeDue);
    EXPECT_FALSE(console.dynamics().AutoRestart);

    controller.StartPlacements();  // start
    for (int step = 0; step < 1000 && controller.CurrentPhase() != Phase::Rest; ++step) {
        Advance(10);
    }
    EndTheRest();
    EXPECT_EQ(builds.Pending(), 0u) << "no second new mosaic";
    EXPECT_EQ(controller.CurrentPhase(), Phase::FadeIn);
}

TEST_F(NewMosaicCycleTest, AResetWhileTheNewMosaicIsBuiltShowsItButStartsNothing) {
    initiator.SetBuildWork(&builds);
    const int shows = display.shows;
    RunIntoTheNewMosaic();
    controller.ResetViewer();  // its own build is refused: one is running
    builds.RunJobs();
    builds.Deliver();
    EXPECT_EQ(display.shows, shows + 1);
    EXPECT_FALSE(console.dynamics().DynamicsRunning);
    EXPECT_EQ(controller.CurrentPhase(), Phase::Idle);
    Advance(60'000);
    EXPECT_EQ(controller.CurrentPhase(), Phase::Idle);
    EXPECT_TRUE(view.Get("StartBtn").enabled);
}

}  // namespace
}  // namespace tesselux
