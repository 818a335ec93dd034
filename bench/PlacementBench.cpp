// Frame times of the live show over a 7500-cell mosaic: the real core
// (controller, photo preparation on worker threads, replacement choice,
// landing) drives the real mosaic view at 50 frames per second through whole
// placements of 4000 x 3000 booth photos: fade-in, show, flight, landing.
// Each frame is the work the interface thread does in one tick: the timer
// handlers that fell due and the repaint they asked for.
//
// With --clear the mosaic is built in clear mode and rebuilt in blocks of
// 6 x 6 cells (36 library tiles drawn together per placement) instead, with
// the bars at 0.5 + 1 + 1 + 1 s (booth show 5 s); a booth photo arrives
// after every second block and is shown before the next one. Each placement
// prints how long it took on the show's clock against what its bars set.
//
// The photo list holds 5000 entries and is shown on the console's own table
// with the "Images" tab in view; before the placements, each change the show
// makes to the list (a booth photo added, a photo taken, a tile counted) is
// timed on its own, the table's update and repaint included.
//
//   QT_QPA_PLATFORM=offscreen tesselux_placement_bench [PLACEMENTS [--slow|--clear]
//                                                      [--whole-table]]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include <QApplication>
#include <QTabWidget>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "BenchConsole.h"
#include "common/Random.h"
#include "config/records/Records.h"
#include "dynamics/animation/FlyAnimation.h"
#include "dynamics/console/MosaicInitiator.h"
#include "dynamics/live/DynamicsController.h"
#include "dynamics/live/PhotoList.h"
#include "ui/console/QtConsoleView.h"
#include "ui/console/TForm1.h"
#include "ui/platform/QtBackgroundWork.h"
#include "ui/views/MosaicView.h"

namespace {

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

double Milliseconds(WallClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// A photo with detail everywhere, so neither the decoder nor the encoder has
// an easy time.
cv::Mat Photo(int width, int height, tesselux::RandomGenerator& random) {
    cv::Mat small(height / 40, width / 40, CV_8UC3);
    cv::randu(small, cv::Scalar::all(0), cv::Scalar::all(255));
    cv::Mat photo;
    cv::resize(small, photo, cv::Size(width, height), 0, 0, cv::INTER_CUBIC);
    cv::Mat noise(height, width, CV_8UC3);
    cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(12));
    photo += noise;
    cv::circle(photo, cv::Point(random.Random(width), random.Random(height)), height / 4,
               cv::Scalar(random.Random(256), random.Random(256), random.Random(256)), cv::FILLED);
    return photo;
}

struct Frames {
    std::vector<double> times;
    double first = 0;    // the tick that starts the placement and its fade-in
    double landing = 0;  // the tick that lands the photo
};

void Report(int placement, Frames frames) {
    const double first = frames.first;
    const double landing = frames.landing;
    std::vector<double>& t = frames.times;
    std::sort(t.begin(), t.end());
    const double median = t.empty() ? 0 : t[t.size() / 2];
    const double worst = t.empty() ? 0 : t.back();
    const auto over = std::count_if(t.begin(), t.end(), [](double ms) { return ms > 20.0; });
    std::printf(
        "placement %d: %zu frames, median %.2f ms, worst %.2f ms, over 20 ms: %ld; first frame "
        "of the fade-in %.2f ms, landing %.2f ms\n",
        placement, t.size(), median, worst, static_cast<long>(over), first, landing);
}

// The photo list grown to `entries` rows of library pictures, shown whole
// once, as after an "Initiate Mosaic" over a library of that size.
void GrowPhotoList(tesselux::StringGrid& grid, int entries, int libraryPictures,
                   tesselux::ConsoleView& view) {
    const int before = grid.RowCount() - 2;
    grid.SetRowCount(entries + 2);
    for (int row = before + 1; row <= entries; ++row) {
        grid.SetRow(row, {std::to_string(row),
                          "pic" + std::to_string(row % libraryPictures) + ".jpg", "0", ""});
    }
    tesselux::ShowPhotoGrid(grid, view);
}

// The interface thread's own processor time, which a loaded machine does not
// inflate with the time the thread waited for a core.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Steps {
    std::vector<double> times;
    std::vector<double> own;

    void Add(double ms, double ownMs) {
        times.push_back(ms);
        own.push_back(ownMs);
    }
    void Print(const char* what) {
        std::sort(times.begin(), times.end());
        std::sort(own.begin(), own.end());
        const auto over =
            std::count_if(times.begin(), times.end(), [](double ms) { return ms > 5.0; });
        const auto ownOver =
            std::count_if(own.begin(), own.end(), [](double ms) { return ms > 5.0; });
        std::printf(
            "  %-24s median %.3f ms, worst %.3f ms, over 5 ms: %ld of %zu; own work median %.3f "
            "ms, worst %.3f ms, over 5 ms: %ld\n",
            what, times[times.size() / 2], times.back(), static_cast<long>(over), times.size(),
            own[own.size() / 2], own.back(), static_cast<long>(ownOver));
    }
};

// Each change the show makes to the photo list, timed from the call to the
// table repainted: a booth photo added at the top, a photo taken (row 1 to
// the end) and a tile counted in the last row (the longest search).
void TimePhotoListSteps(tesselux::PhotoList& list, const std::string& libraryFolder, int rounds) {
    using tesselux::PhotoList;
    Steps add;
    Steps take;
    Steps count;
    const auto timed = [](Steps& steps, const auto& step) {
        const auto start = WallClock::now();
        const double cpu = ThreadCpuMs();
        step();
        QCoreApplication::processEvents();
        steps.Add(Milliseconds(WallClock::now() - start), ThreadCpuMs() - cpu);
    };
    for (int round = 0; round < rounds; ++round) {
        const std::string guest = "guest" + std::to_string(round) + ".jpg";
        timed(add, [&] { list.AddBoothPhoto(guest); });
        timed(take, [&] { list.TakeNext(libraryFolder, PhotoList::Need::AnyStyle); });
        timed(count, [&] { list.CountUse(guest); });
    }
    std::printf("photo list, %d to %d entries, on the console's table in view:\n",
                list.Count() - rounds, list.Count());
    add.Print("booth photo added:");
    take.Print("photo taken:");
    count.Print("tile counted (last row):");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const int placements = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // --slow lists every frame over 20 ms with its phase.
    const bool listSlow = argc > 2 && std::string(argv[2]) == "--slow";
    const bool clear = argc > 2 && std::string(argv[2]) == "--clear";
    // --whole-table (last) shows the whole photo list on every change, as the
    // console did before it followed the changed rows: the figure to compare.
    const bool wholeTable = argc > 2 && std::string(argv[argc - 1]) == "--whole-table";
    using namespace tesselux;

    const fs::path root = fs::temp_directory_path() / "tesselux-placement-bench";
    fs::remove_all(root);
    fs::create_directories(root / "library");
    RandomGenerator random(5);
    for (int i = 0; i < 150; ++i) {
        cv::imwrite((root / "library" / ("pic" + std::to_string(i) + ".jpg")).string(),
                    Photo(320, 240, random));
    }

    bench::BenchConsole show(root, (root / "library").string(), 96);
    Console& console = show.console;
    VirtualTimers& timers = show.timers;
    ControlValues& values = console.values();
    values.SetNumber("BlendBar", clear ? 1 : 4);
    values.SetNumber("ShowBar", clear ? 2 : 10);
    values.SetNumber("BoothBar", clear ? 10 : 4);
    values.SetNumber("FlyBar", clear ? 2 : 6);
    values.SetNumber("SleepBar", 2);
    values.SetFlag("CBClear", clear);
    values.SetNumber("RebuildBox", clear ? 5 : 0);
    console.bitmaps().Create();
    console.bitmaps().SourceBitmap = Photo(1600, 1300, random);

    MosaicView view;
    view.resize(1920, 1080);
    view.show();
    MosaicInitiator initiator(console, view);
    QtBackgroundWork work(2);
    DynamicsController controller(console, initiator, view, work);
    if (!initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn)) {
        std::fprintf(stderr, "no mosaic\n");
        return 1;
    }
    // The photo list on the console's own table, the "Images" tab in view.
    TForm1 form;
    form.resize(TForm1::kClientWidth, TForm1::kClientHeight);
    form.show();
    QtConsoleView consoleView({&form});
    consoleView.ShowPage("TabAdmin");
    consoleView.ShowPage("TabPict");
    StringGrid& photoGrid = console.photoGrid();
    double worstListUpdate = 0;
    controller.photoList().changed = [&](const GridChange& change) {
        const auto start = WallClock::now();
        if (wholeTable) {
            ShowPhotoGrid(photoGrid, consoleView);
        } else {
            ShowPhotoGridChange(photoGrid, change, consoleView);
        }
        worstListUpdate = std::max(worstListUpdate, Milliseconds(WallClock::now() - start));
    };
    GrowPhotoList(photoGrid, 5000, 150, consoleView);
    QCoreApplication::processEvents();
    TimePhotoListSteps(controller.photoList(), (root / "library").string(), 200);

    const CellGrid& grid = initiator.mosaic().Plan.Grid;
    std::printf("mosaic %dx%d, %d cells, start size %dx%d, view 1920x1080, 50 fps\n",
                grid.MosaicWidth, grid.MosaicHeight, grid.CellCount(),
                initiator.mosaic().Start.Width, initiator.mosaic().Start.Height);
    QCoreApplication::processEvents();

    using Phase = DynamicsController::Phase;
    // The show's clock from the start of one placement to the start of the
    // next, and what the bars set for it.
    std::int64_t placementStart = 0;
    std::int64_t plannedMs = 0;
    controller.phaseEnded = [&](const DynamicsController::PhaseTiming& timing) {
        plannedMs += timing.plannedMs;
    };
    for (int placement = 1; placement <= placements; ++placement) {
        // A booth photo taken in: first in the list, prepared ahead while the
        // previous placement rests. In clear mode one arrives after every
        // second block.
        if (!clear || placement % 3 == 1) {
            const std::string name = "booth" + std::to_string(placement) + ".jpg";
            cv::imwrite((root / "library" / name).string(), Photo(4000, 3000, random),
                        {cv::IMWRITE_JPEG_QUALITY, 92});
            controller.photoList().AddBoothPhoto(name);
            controller.animation().PrepareNextPhoto();
        }
        work.WaitForWork(10'000);
        QCoreApplication::processEvents();

        Frames frames;
        auto start = WallClock::now();
        if (placement == 1) {
            controller.StartPlacements();
        } else {
            // The rest ends and starts the placement.
            while (controller.CurrentPhase() == Phase::Rest) {
                start = WallClock::now();
                timers.Advance(10);
                QCoreApplication::processEvents();
            }
            std::printf("  on the show's clock %.2f s, its bars set %.2f s\n",
                        (show.clock.NowMs() - placementStart) / 1000.0, plannedMs / 1000.0);
        }
        placementStart = show.clock.NowMs();
        plannedMs = 0;
        const bool boothPhoto = console.dynamics().BoothPhotoShown;
        QCoreApplication::processEvents();
        frames.first = Milliseconds(WallClock::now() - start);
        while (controller.CurrentPhase() != Phase::Rest) {
            const Phase before = controller.CurrentPhase();
            timers.ClearFiredLog();
            start = WallClock::now();
            timers.Advance(10);
            QCoreApplication::processEvents();
            const double ms = Milliseconds(WallClock::now() - start);
            if (timers.FiredLog().empty()) {
                continue;  // no tick fell due in these 10 ms
            }
            frames.times.push_back(ms);
            if (listSlow && ms > 20.0) {
                std::printf("  %.1f ms in phase %d, frame %zu\n", ms, static_cast<int>(before),
                            frames.times.size());
            }
            if (before == Phase::Flight && controller.CurrentPhase() == Phase::Rest) {
                frames.landing = ms;
            }
        }
        if (clear) {
            std::printf("%s ", boothPhoto ? "booth photo" : "block");
        }
        Report(placement, frames);
        std::printf("  photo list (%d entries) on its table: worst update %.3f ms\n",
                    controller.photoList().Count(), worstListUpdate);
        worstListUpdate = 0;
        std::printf("  photos prepared ahead: %d, prepared on the spot: %d\n",
                    controller.animation().Prefetch().Hits(),
                    controller.animation().Prefetch().Misses());
        if (clear) {
            std::printf("  booth photos between blocks: %d\n",
                        controller.animation().BoothPhotosBetweenBlocks());
            std::printf("  blocks drawn ahead: %d, drawn on the spot: %d\n",
                        controller.animation().BlocksAhead().Hits(),
                        controller.animation().BlocksAhead().Misses());
        }
    }
    fs::remove_all(root);
    return 0;
}
