// The booth folder poll with a large backlog: how long the interface thread
// is held by each step of a poll (the NewTimer handler and each job's
// `done`), while the walk of the folder runs as background work. For
// comparison, the walk with its stats as the interface thread once did it.
// Goal: no interface-thread step over 5 ms at 5000 files.
//
//   tesselux_booth_poll_bench [FILES [POLLS]]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "common/BackgroundWork.h"
#include "common/FileSearch.h"
#include "common/fakes/RecordingConsoleView.h"
#include "common/fakes/ScriptedDialogs.h"
#include "common/fakes/VirtualTimers.h"
#include "config/texts/ApplyInterfaceTexts.h"
#include "dynamics/console/Console.h"
#include "dynamics/live/PhotoIntake.h"
#include "dynamics/live/PhotoList.h"

namespace {

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

double Milliseconds(WallClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The thread's own processor time: on a machine shared with other work the
// wall clock also counts the time the thread was not running.
double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Jobs wait until the benchmark runs them, one at a time: the work as a
// worker would, `done` timed as an interface-thread step.
class MeasuredWork final : public tesselux::BackgroundWork {
public:
    void Run(std::function<void()> work, std::function<void()> done) override {
        jobs_.push_back({std::move(work), std::move(done)});
    }
    void RunAll(std::vector<double>& workerMs, std::vector<double>& interfaceMs,
                std::vector<double>& interfaceCpuMs) {
        while (!jobs_.empty()) {
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            auto start = WallClock::now();
            job.first();
            job.first = nullptr;  // the worker lets go of its captures
            workerMs.push_back(Milliseconds(WallClock::now() - start));
            start = WallClock::now();
            const double cpu = CpuMilliseconds();
            if (job.second) {
                job.second();
            }
            job.second = nullptr;  // the last hold on the listing: freed here
            interfaceMs.push_back(Milliseconds(WallClock::now() - start));
            interfaceCpuMs.push_back(CpuMilliseconds() - cpu);
        }
    }

private:
    std::deque<std::pair<std::function<void()>, std::function<void()>>> jobs_;
};

void Summary(const char* what, std::vector<double> ms) {
    if (ms.empty()) {
        return;
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double share) {
        return ms[std::min(ms.size() - 1,
                           static_cast<std::size_t>(share * static_cast<double>(ms.size())))];
    };
    std::printf("%-44s %4zu steps  median %7.3f  p90 %7.3f  max %7.3f ms\n", what, ms.size(),
                at(0.5), at(0.9), ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tesselux;
    const int files = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int polls = argc > 2 ? std::atoi(argv[2]) : 40;
    const fs::path scratch = fs::temp_directory_path() / "tesselux-booth-poll-bench";
    fs::remove_all(scratch);
    fs::create_directories(scratch / "booth");
    fs::create_directories(scratch / "library");
    std::vector<std::uint8_t> jpeg;
    cv::imencode(".jpg", cv::Mat(24, 32, CV_8UC3, cv::Scalar(40, 90, 160)), jpeg);
    // A booth that files its photos in a hundred folders.
    for (int n = 0; n < files; ++n) {
        const fs::path folder = scratch / "booth" / ("card" + std::to_string(n % 100));
        fs::create_directories(folder);
        std::ofstream(folder / ("IMG_" + std::to_string(n) + ".JPG"), std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<long>(jpeg.size()));
    }

    VirtualClock clock{1'797'000'000'000};
    VirtualTimers timers{clock};
    ScriptedDialogs dialogs;
    RecordingConsoleView view;
    RecordingAppControl app;
    Console console{Ports{clock, timers, dialogs, view, app}, KnownFolders{}};
    console.texts() = InterfaceTexts::BuiltInEnglish();
    ApplyInterfaceTexts(console.texts(), view, console.values());
    console.folders().LibraryCacheFile = (scratch / "library.dat").string();
    console.values().SetText("BoothFolder", (scratch / "booth").string());
    console.values().SetText("LibraryFolder", (scratch / "library").string());
    PhotoList list{console.photoGrid()};
    MeasuredWork work;
    PhotoIntake intake(console, list, work);

    std::vector<double> handlerMs;
    std::vector<double> workerMs;
    std::vector<double> doneMs;
    std::vector<double> doneCpuMs;
    timers.Define("NewTimer", 2000, [&] {
        const auto start = WallClock::now();
        intake.CheckForNewImage();
        handlerMs.push_back(Milliseconds(WallClock::now() - start));
    });
    timers.Define("WaitTimer", 200, [&] {
        const auto start = WallClock::now();
        intake.WaitTimerTimer();
        handlerMs.push_back(Milliseconds(WallClock::now() - start));
    });
    timers.Start("NewTimer");
    // Every 200 ms: the timers due, the jobs they asked for, and a rest that
    // ends at once, so the next poll follows the last take-in straight away.
    for (int step = 0; step < polls * 10; ++step) {
        timers.Advance(200);
        work.RunAll(workerMs, doneMs, doneCpuMs);
        intake.RestEnded();
    }

    std::printf("booth folder: %d files in 100 subfolders; %d taken in\n", files,
                intake.PhotosTakenIn());
    Summary("interface thread: timer handlers", handlerMs);
    Summary("interface thread: job results (done)", doneMs);
    Summary("  the same, processor time", doneCpuMs);
    Summary("worker: jobs (walk with stats, read, copy)", workerMs);

    // The walk as it ran on the interface thread before: search, then two
    // stats a file.
    std::vector<double> oldWalk;
    for (int n = 0; n < 10; ++n) {
        const auto start = WallClock::now();
        std::vector<std::string> found;
        SearchFilesAnyCase((scratch / "booth").string(), ".jpg;.jpeg;.png;.bmp", found);
        std::error_code error;
        for (const auto& path : found) {
            (void)fs::file_size(path, error);
            (void)fs::last_write_time(path, error);
        }
        oldWalk.push_back(Milliseconds(WallClock::now() - start));
    }
    Summary("before: the walk on the interface thread", oldWalk);
    fs::remove_all(scratch);
    return 0;
}
