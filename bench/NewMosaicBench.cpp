// Frame times of the mosaic view while the new-mosaic cycle builds the next
// source's mosaic during the show: the real core (controller, initiator on
// its build worker, photo preparation) drives the real mosaic view, which
// paints a frame every 20 ms (50 fps). Reports the gaps between frames while
// the build runs, around the swap and over the first placement after it,
// and the build's time, with the prepared tiles kept from the previous build
// and without them.
//
//   QT_QPA_PLATFORM=offscreen tesselux_new_mosaic_bench LIBRARY SOURCE_1 SOURCE_2 [COLUMNS
//   [--slow]]
//
// LIBRARY is a folder of JPEG pictures (tesselux_make_library makes one).
// The sources are scaled to 1600 x 1300, where 96 columns (the default) of
// square 48-pixel cells make 7488 cells.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "BenchConsole.h"
#include "common/ProcessMemory.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/live/DynamicsController.h"
#include "ui/platform/QtBackgroundWork.h"
#include "ui/views/MosaicView.h"

namespace {

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

double Milliseconds(WallClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The gaps between frames, and the interface thread's own work in each
// frame (timers, queued answers, repaint); on a loaded machine a gap also
// holds the time the thread waited for a core.
struct Gaps {
    std::vector<double> ms;
    std::vector<double> work;

    void Add(double gap, double frameWork) {
        ms.push_back(gap);
        work.push_back(frameWork);
    }

    void Print(const char* what) const {
        if (ms.empty()) {
            std::printf("  %-34s no frames\n", what);
            return;
        }
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto over =
            std::count_if(sorted.begin(), sorted.end(), [](double g) { return g > 40.0; });
        std::printf(
            "  %-30s %4zu frames, gap median %5.1f ms, worst %6.1f ms, over 40 ms: %ld; own work "
            "worst %6.1f ms\n",
            what, sorted.size(), sorted[sorted.size() / 2], sorted.back(), static_cast<long>(over),
            *std::max_element(work.begin(), work.end()));
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s LIBRARY SOURCE_1 SOURCE_2 [COLUMNS]\n", argv[0]);
        return 2;
    }
    using namespace tesselux;
    const int columns = argc > 4 ? std::max(4, std::atoi(argv[4])) : 96;
    // --slow lists every gap over 40 ms with where the time went.
    const bool listSlow = argc > 5 && std::string(argv[5]) == "--slow";

    const fs::path root = fs::temp_directory_path() / "tesselux-new-mosaic-bench";
    fs::remove_all(root);
    fs::create_directories(root / "sources");
    // 1600 x 1300: 96 columns of square cells give 96 x 78 = 7488 cells.
    for (int i = 1; i <= 2; ++i) {
        cv::Mat source = cv::imread(argv[1 + i]);
        if (source.empty()) {
            std::fprintf(stderr, "cannot read %s\n", argv[1 + i]);
            return 2;
        }
        cv::resize(source, source, cv::Size(1600, 1300), 0, 0, cv::INTER_AREA);
        cv::imwrite((root / "sources" / (std::to_string(i) + ".jpg")).string(), source);
    }

    tesselux::bench::BenchConsole show(root, argv[1], columns);
    Console& console = show.console;
    VirtualTimers& timers = show.timers;
    ControlValues& values = console.values();
    values.SetText("SourceFolder", (root / "sources").string());
    values.SetNumber("BlendBar", 2);
    values.SetNumber("ShowBar", 2);
    values.SetNumber("BoothBar", 2);
    values.SetNumber("FlyBar", 4);
    values.SetNumber("SleepBar", 2);
    console.bitmaps().Create();
    console.sourceLists().SourcesInit();

    MosaicView view;
    view.resize(1920, 1080);
    view.show();
    MosaicInitiator initiator(console, view);
    QtBackgroundWork work(2);
    QtBackgroundWork buildWork(1);
    DynamicsController controller(console, initiator, view, work);
    initiator.SetBuildWork(&buildWork);

    console.pictureLoader().LoadPicture();
    auto start = WallClock::now();
    if (!initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn)) {
        std::fprintf(stderr, "no mosaic\n");
        return 1;
    }
    const CellGrid& grid = initiator.mosaic().Plan.Grid;
    std::printf("library %d pictures; mosaic %dx%d, %d cells; view 1920x1080, 50 fps; %u cores\n",
                initiator.library().LibraryCount, grid.MosaicWidth, grid.MosaicHeight,
                grid.CellCount(), std::thread::hardware_concurrency());
    std::printf("first build (click, measuring the library): %.0f ms\n",
                Milliseconds(WallClock::now() - start));

    using Phase = DynamicsController::Phase;
    // Three new mosaics in turn: two keep the tiles of the build before,
    // the last starts without them.
    for (int round = 1; round <= 3; ++round) {
        const bool reuse = round < 3;
        if (!reuse) {
            initiator.ForgetKeptTiles();
        }
        std::printf("new mosaic %d (%s):\n", round,
                    reuse ? "tiles kept from the build before" : "no tiles kept");
        if (!console.dynamics().DynamicsRunning) {
            controller.StartPlacements();
        }
        console.dynamics().InterludeDue = true;  // the rest's end builds the next mosaic

        Gaps before, building, after;
        WallClock::time_point buildStart{}, buildEnd{};
        WallClock::time_point lastFrame = WallClock::now();
        auto next = lastFrame;
        bool built = false;
        double swapGap = 0;
        double swapWork = 0;
        int framesAfter = 0;
        // One frame every 20 ms: the timers that fell due, the queued
        // answers of the workers, and a full repaint of the view.
        while (framesAfter < 150) {
            next += std::chrono::milliseconds(20);
            std::this_thread::sleep_until(next);
            const auto woke = WallClock::now();
            timers.Advance(20);
            QCoreApplication::processEvents();
            view.repaint();
            const auto now = WallClock::now();
            if (listSlow && Milliseconds(now - lastFrame) > 40.0) {
                std::printf("    gap %.1f ms: woke %.1f ms late, frame work %.1f ms, phase %d%s\n",
                            Milliseconds(now - lastFrame), Milliseconds(woke - next),
                            Milliseconds(now - woke), static_cast<int>(controller.CurrentPhase()),
                            initiator.Building() ? ", building" : "");
            }
            const double gap = Milliseconds(now - lastFrame);
            lastFrame = now;
            if (initiator.Building()) {
                if (buildStart == WallClock::time_point{}) {
                    buildStart = now;
                }
                building.Add(gap, Milliseconds(now - woke));
            } else if (buildStart != WallClock::time_point{}) {
                if (!built) {
                    built = true;
                    buildEnd = now;
                    swapGap = gap;
                    swapWork = Milliseconds(now - woke);
                }
                after.Add(gap, Milliseconds(now - woke));
                ++framesAfter;
            } else {
                before.Add(gap, Milliseconds(now - woke));
            }
            if (next < now - std::chrono::milliseconds(20)) {
                next = now;  // a long frame does not make the next ones pile up
            }
        }
        std::printf("  build on the worker: %.0f ms; resident memory now %lld MB\n",
                    Milliseconds(buildEnd - buildStart),
                    static_cast<long long>(WorkingSetMegabytes()));
        std::printf("  the swap's frame: gap %.1f ms, own work %.1f ms\n", swapGap, swapWork);
        before.Print("placement before, its rest");
        building.Print("while the new mosaic is built");
        after.Print("swap and the 3 s after it");
        if (controller.CurrentPhase() == Phase::Idle) {
            std::printf("  the cycle did not restart\n");
        }
    }
    buildWork.WaitForWork(60'000);
    work.WaitForWork(60'000);
    fs::remove_all(root);
    return 0;
}
