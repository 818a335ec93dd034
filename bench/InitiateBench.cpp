// Time from "Initiate Mosaic" to the mosaic handed to the view, through the
// console's own path (library analysis or cache, source preparation,
// placement, rendering, finishing), cold and repeated.
//
//   tesselux_initiate_bench LIBRARY_FOLDER SOURCE_PICTURE [AMOUNT] [SHAPE] [ROUNDS]

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <QCoreApplication>

#include "common/fakes/RecordingConsoleView.h"
#include "common/fakes/ScriptedDialogs.h"
#include "common/fakes/VirtualTimers.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicDisplay.h"
#include "dynamics/console/MosaicInitiator.h"
#include "engine/render/SourcePicture.h"

namespace {

// This display keeps only the size of the last mosaic passed to ShowMosaic. Every other call does
// nothing, and Snapshot returns an empty Mat.
class CountingDisplay final : public tesselux::MosaicDisplay {
public:
    void ShowMosaic(const cv::Mat& mosaic) override { size = mosaic.size(); }
    void MosaicChanged(const cv::Rect&) override {}
    void SetBackground(std::uint32_t) override {}
    void SetPhotoLayer(const tesselux::PhotoLayer&) override {}
    cv::Mat Snapshot() const override { return {}; }
    cv::Size size;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: tesselux_initiate_bench LIBRARY SOURCE [AMOUNT] [SHAPE] [ROUNDS]\n");
        return 2;
    }
    using namespace tesselux;
    // Defaults are 40 for the amount, 75 for the shape bar and 3 repeated rounds. std::stoi throws
    // on non-numeric input.
    const int amount = argc > 3 ? std::stoi(argv[3]) : 40;
    const int shape = argc > 4 ? std::stoi(argv[4]) : 75;
    const int rounds = argc > 5 ? std::stoi(argv[5]) : 3;

    VirtualClock clock(1'797'000'000'000);
    VirtualTimers timers(clock);
    ScriptedDialogs dialogs;
    RecordingConsoleView view;
    RecordingAppControl app;
    Console console(Ports{clock, timers, dialogs, view, app}, KnownFolders{});
    console.texts() = InterfaceTexts::BuiltInEnglish();
    const std::string cache =
        (std::filesystem::temp_directory_path() / "tesselux-initiate-bench.dat").string();
    // Removing the cache makes round 0 a cold analysis. Later rounds can then read the cache that
    // round 0 wrote.
    std::filesystem::remove(cache);
    console.folders().LibraryCacheFile = cache;
    console.values().SetText("LibraryFolder", argv[1]);
    console.values().SetNumber("AmountSpin", amount);
    console.values().SetNumber("ShapeBar", shape);
    // The working bitmaps are created first, so the source picture and its mask have somewhere to
    // load into.
    console.bitmaps().Create();
    bool hasAlpha = false;
    if (!LoadSourcePicture(argv[2], false, console.bitmaps().SourceBitmap,
                           console.bitmaps().SourceMask, hasAlpha)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    CountingDisplay display;
    MosaicInitiator initiator(console, display);

    using Steady = std::chrono::steady_clock;
    // This runs rounds + 1 clicks: round 0 is cold and the rest repeat. The default of 3 gives 4
    // clicks.
    for (int round = 0; round <= rounds; ++round) {
        const auto start = Steady::now();
        initiator.AnalyzeAndInitiate(MosaicInitiator::Sender::InitBtn);
        const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
        const auto& grid = initiator.mosaic().Plan.Grid;
        // display.size stays 0 x 0 if no mosaic reached ShowMosaic. The cell count is columns
        // times rows, for example 40 x 30 = 1200.
        std::printf("%s: %.3f s, %d x %d = %d cells, mosaic %d x %d, %d library pictures\n",
                    round == 0 ? "first click (no cache)" : "repeated click", seconds, grid.Columns,
                    grid.Rows, grid.Columns * grid.Rows, display.size.width, display.size.height,
                    initiator.library().LibraryCount);
    }
    // The cache is removed at the end, so the next run starts cold again.
    std::filesystem::remove(cache);
    return 0;
}
