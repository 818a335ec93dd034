// The core with its real workers: jobs run on QtBackgroundWork's threads and
// their reports come back through the Qt event loop of this thread, which
// stands for the interface thread. Every line of the event log must be
// appended here, never on a worker.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <opencv2/imgcodecs.hpp>

#include "common/FileSearch.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/Lifecycle.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/live/DynamicsController.h"
#include "dynamics/live/PhotoList.h"
#include "support/FakePorts.h"
#include "support/RecordingDisplay.h"
#include "support/TempFolder.h"
#include "ui/platform/QtBackgroundWork.h"

namespace fs = std::filesystem;

namespace tesselux {
namespace {

// Notes every log line appended on another thread than the one that made it.
class LinesOffThread final : public EventLog::Listener {
public:
    void LogCleared() override {}
    void LineAppended(const std::string& line) override {
        if (std::this_thread::get_id() != home_) {
            const std::lock_guard lock(mutex_);
            lines_.push_back(line);
        }
    }
    std::vector<std::string> Lines() {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    const std::thread::id home_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Lets queued answers in until `condition` holds; false after three minutes
// (a loaded machine running the sanitizer is slow).
template <class Condition>
bool WaitFor(Condition condition) {
    const QDeadlineTimer deadline(180'000);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return true;
}

int Files(const std::string& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        count += entry.is_regular_file() && entry.path().filename().string().front() != '.';
    }
    return count;
}

// The console started as the program starts it, with the workers of the
// program: two for the live cycle's file and picture jobs, one for builds.
class RealWorkersTest : public ::testing::Test, protected testing::FakePorts {
protected:
    testing::TempFolder root;
    Console console{ports(), Known()};
    QtBackgroundWork work{2};
    Lifecycle lifecycle{console, work};
    testing::RecordingDisplay display;
    MosaicInitiator initiator{console, display};
    DynamicsController controller{console, initiator, display, work};
    // Gone first: a build still running ends and its answer is dropped.
    QtBackgroundWork builds{1};
    LinesOffThread offThread;

    KnownFolders Known() const {
        KnownFolders known;
        known.program = root / "bin";
        known.workspaceOverride = root / "ws";
        return known;
    }

    void SetUp() override {
        console.log().SetListener(&offThread);
        ASSERT_TRUE(lifecycle.FormCreate());
        for (const char* folder : {"library", "sources", "booth"}) {
            fs::create_directories(root / folder);
        }
        ControlValues& values = console.values();
        values.SetText("LibraryFolder", root / "library");
        values.SetText("SourceFolder", root / "sources");
        values.SetText("BoothFolder", root / "booth");
        values.SetFlag("SWCopyBooth", false);
        values.SetFlag("CBClear", false);
        values.SetNumber("AmountSpin", 16);
        values.SetNumber("CellSpin", 24);
        values.SetNumber("FrameBox", 20);
        for (const char* bar : {"BlendBar", "ShowBar", "BoothBar", "FlyBar", "SleepBar"}) {
            values.SetNumber(bar, 2);  // 1 s each
        }
        values.SetNumber("WaitBar", 2);
        values.SetNumber("ComBar", 60);  // a new mosaic every 30 s
        values.SetNumber("FlyBox", 0);
        for (int i = 0; i < 12; ++i) {
            const cv::Mat picture(64, 48, CV_8UC3, cv::Scalar(i * 20, 255 - i * 20, 90));
            cv::imwrite(root / ("library/pic" + std::to_string(i) + ".jpg"), picture);
        }
        cv::imwrite(root / "sources/a.png", cv::Mat(48, 64, CV_8UC3, cv::Scalar(200, 40, 40)));
        cv::imwrite(root / "sources/b.png", cv::Mat(64, 48, CV_8UC3, cv::Scalar(40, 200, 40)));
        console.sourceLists().SourcesInit();
        console.selection().currentSource = 0;
    }

    void TearDown() override { console.log().SetListener(nullptr); }

    int Logged(const std::string& text) {
        int count = 0;
        for (const auto& line : console.log().Lines()) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }
};

// The booth folder walk and every other listing may run on a worker; an
// entry it cannot examine is still told in the log, from this thread.
TEST_F(RealWorkersTest, AnEntryAListingOnAWorkerSkipsIsLoggedOnTheInterfaceThread) {
    fs::create_symlink(root / "nowhere.jpg", root / "booth/dangling.jpg");
    work.Run(
        [folder = root / "booth"] {
            std::vector<std::string> found;
            SearchFilesAnyCase(folder, ".jpg", found);
        },
        {});
    // Reading the log meanwhile, as the console does, with nothing else
    // ordering this thread and the worker.
    ASSERT_TRUE(WaitFor([&] { return Logged("dangling.jpg skipped") == 1; }));
    EXPECT_EQ(offThread.Lines(), std::vector<std::string>{});
}

// The new-mosaic build lists and measures the library on its worker: the
// skipped entry, the library line and the swap all reach the log here.
TEST_F(RealWorkersTest, ANewMosaicBuiltOnTheBuildWorkerReportsOnTheInterfaceThread) {
    fs::create_symlink(root / "gone.jpg", root / "library/broken.jpg");
    initiator.SetBuildWork(&builds);
    std::optional<bool> built;
    ASSERT_TRUE(initiator.BuildInBackground([&built](bool ok) { built = ok; }));
    ASSERT_TRUE(WaitFor([&] { return Logged("New mosaic created: ") == 1 && built.has_value(); }));
    EXPECT_TRUE(*built);
    EXPECT_EQ(Logged("broken.jpg skipped"), 1);
    EXPECT_EQ(Logged("Library loaded (12 "), 1);
    EXPECT_EQ(Logged("New mosaic created: " + (root / "sources/a.png")), 1);
    EXPECT_EQ(display.shownOn, std::this_thread::get_id());
    EXPECT_EQ(offThread.Lines(), std::vector<std::string>{});
}

// A show on the virtual clock whose jobs run on the real workers: booth
// photos are read and copied, photos prepared ahead and a new mosaic built
// while the cycle goes on. Run under ThreadSanitizer, this is where a worker
// touching the interface thread's state shows.
TEST_F(RealWorkersTest, AShowWithRealWorkersTakesEveryPhotoAndReportsOnTheInterfaceThread) {
    console.pictureLoader().LoadPicture();
    ASSERT_TRUE(initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn));
    initiator.SetBuildWork(&builds);
    controller.StartPlacements();
    for (int i = 0; i < 3; ++i) {
        const cv::Mat photo(120, 160, CV_8UC3, cv::Scalar(30 + i * 60, 120, 200 - i * 50));
        cv::imwrite(root / ("booth/guest" + std::to_string(i) + ".jpg"), photo);
    }
    const auto done = [&] {
        return Files(root / "booth") == 0 && Files(root / "library") == 15 &&
               Logged("New mosaic created: " + (root / "sources/b.png")) == 1 &&
               console.dynamics().PlacementCounter >= 12;
    };
    // Ten virtual milliseconds at a time, with the workers' answers let in
    // between; a job still running just lets the clock go on.
    ASSERT_TRUE(WaitFor([&] {
        timers.Advance(10);
        return done();
    })) << "taken in: "
        << Files(root / "library") - 12 << ", placements: " << console.dynamics().PlacementCounter;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Logged("New photo: guest" + std::to_string(i) + ".jpg"), 1) << i;
    }
    EXPECT_EQ(display.shownOn, std::this_thread::get_id());
    EXPECT_EQ(offThread.Lines(), std::vector<std::string>{});
    controller.StartPlacements();  // stop
}

}  // namespace
}  // namespace tesselux
