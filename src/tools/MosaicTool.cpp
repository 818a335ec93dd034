#include "tools/MosaicTool.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <opencv2/imgcodecs.hpp>

#include "common/Clock.h"
#include "common/Random.h"
#include "config/Records.h"
#include "config/InterfaceTexts.h"
#include "engine/Library.h"
#include "engine/MosaicBuilder.h"
#include "engine/SourcePicture.h"
#include "tools/ToolOptions.h"

namespace tesselux {

namespace {

// Log lines to the error stream; on a terminal, a progress bar that the
// next line overwrites.
class ToolReporter : public EngineReporter {
public:
    ToolReporter(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}
    ~ToolReporter() override { EndBar(); }
    ToolReporter(const ToolReporter&) = delete;
    ToolReporter& operator=(const ToolReporter&) = delete;

    void Log(const std::string& text) override {
        EndBar();
        err_ << text << '\n';
    }
    void Status(const std::string& text) override { status_ = text; }
    void Progress(int position, int maximum) override {
        if (!terminal_ || maximum <= 0 || position <= 0) {
            return;
        }
        constexpr int kWidth = 30;
        const int filled = static_cast<int>(static_cast<long long>(kWidth) * position / maximum);
        err_ << '\r' << '[' << std::string(static_cast<size_t>(filled), '#')
             << std::string(static_cast<size_t>(kWidth - filled), ' ') << "] "
             << position * 100 / maximum << "% " << status_ << "   " << std::flush;
        barShown_ = true;
    }
    void EndBar() {
        if (barShown_) {
            err_ << "\r" << std::string(50 + status_.size(), ' ') << "\r" << std::flush;
            barShown_ = false;
        }
    }

private:
    std::ostream& err_;
    bool terminal_;
    bool barShown_ = false;
    std::string status_;
};

bool WritePlacements(const std::string& path, const PlacedTileList& placed) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "position,cell,column,row,tile,alpha\n";
    for (size_t m = 1; m < placed.size(); ++m) {
        const TPlaced& entry = placed[m];
        out << m << ',' << entry.Index << ',' << entry.X << ',' << entry.Y << ','
            << CsvField(entry.Tile) << ',' << (entry.Alpha ? 1 : 0) << '\n';
    }
    return static_cast<bool>(out.flush());
}

bool WritePicture(const std::string& path, const cv::Mat& picture) {
    try {
        return cv::imwrite(path, picture, {cv::IMWRITE_JPEG_QUALITY, 95});
    } catch (const cv::Exception&) {
        return false;
    }
}

using Seconds = std::chrono::duration<double>;

class Stopwatch {
public:
    double Lap() {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = Seconds(now - last_).count();
        last_ = now;
        return seconds;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

int Build(const ToolOptions& options, std::ostream& out, std::ostream& err, bool terminal) {
    const auto fail = [&err](const std::string& message) {
        err << "tesselux-mosaic: " << message << '\n';
        return 2;
    };
    std::error_code error;
    if (!std::filesystem::is_directory(options.libraryFolder, error)) {
        return fail("the library folder " + options.libraryFolder + " does not exist");
    }
    SystemClock systemClock;
    const VirtualClock seededClock(options.seed.value_or(0));
    const Clock& clock = options.seed ? static_cast<const Clock&>(seededClock) : systemClock;
    if (options.seed) {
        ProgramRandom().Seed(*options.seed);
    } else {
        Randomize(systemClock);
    }
    const InterfaceTexts texts = InterfaceTexts::BuiltInEnglish();
    const TextLookup lookup = [&texts](int key) { return texts.Text(key); };
    ToolReporter reporter(err, terminal);
    Stopwatch watch;

    const MosaicSettings& settings = options.settings;
    LibrarySettings librarySettings;
    librarySettings.LibraryFolder = options.libraryFolder;
    librarySettings.CacheFile = options.cacheFile;
    librarySettings.CellSize = static_cast<int>(settings.Grid.CellSpin);
    librarySettings.ShapeRatio = ShapeRatioOf(settings.Grid.ShapeBar);
    librarySettings.Threads = options.threads;
    LibraryRecords library;
    if (!AnalyseLibrary(library, librarySettings, reporter, lookup)) {
        return fail("no usable JPEG picture (*.jpg) in " + options.libraryFolder);
    }
    const double analysisTime = watch.Lap();

    WorkingBitmaps bitmaps;
    bitmaps.Create();
    bool hasAlpha = false;
    if (!LoadSourcePicture(options.sourceFile, settings.Finish.ForceGray, bitmaps.SourceBitmap,
                           bitmaps.SourceMask, hasAlpha)) {
        return fail("cannot read the source picture " + options.sourceFile);
    }
    if (const auto grid = ComputeGrid(settings.Grid, ShapeRatioOf(settings.Grid.ShapeBar),
                                      bitmaps.SourceBitmap.cols, bitmaps.SourceBitmap.rows)) {
        reporter.EndBar();
        out << "grid: columns=" << grid->Columns << " rows=" << grid->Rows
            << " cell=" << grid->CellWidth << 'x' << grid->CellHeight
            << " mosaic=" << grid->MosaicWidth << 'x' << grid->MosaicHeight << '\n'
            << std::flush;
    }
    MosaicState state;
    const BuildServices services{ProgramRandom(), reporter, &clock, nullptr, options.threads};
    const BuildResult built = BuildMosaic(settings, library, bitmaps, state, services);
    reporter.EndBar();
    if (!built.ok) {
        return fail(built.problem);
    }
    const double buildTime = watch.Lap();
    if (settings.Placement.Engine == ColourEngine::ScrambleSource) {
        out << "gray: quality=" << state.Gray.Quality << "%\n";
    }

    if (!WritePicture(options.outputFile, state.Mosaic)) {
        return fail("cannot write " + options.outputFile);
    }
    if (!options.placementsFile.empty() &&
        !WritePlacements(options.placementsFile, state.PlacedTiles)) {
        return fail("cannot write " + options.placementsFile);
    }
    const double writeTime = watch.Lap();
    char line[160];
    std::snprintf(line, sizeof line,
                  "time: library=%.3fs (%d pictures) build=%.3fs write=%.3fs total=%.3fs",
                  analysisTime, library.LibraryCount, buildTime, writeTime,
                  analysisTime + buildTime + writeTime);
    out << line << '\n';
    return 0;
}

}  // namespace

int RunMosaicTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                  bool terminal) {
    ToolOptions options;
    try {
        if (const auto problem = ParseToolOptions(arguments, options)) {
            err << "tesselux-mosaic: " << *problem << '\n';
            return 2;
        }
        if (options.help) {
            out << ToolUsage();
            return 0;
        }
        return Build(options, out, err, terminal);
    } catch (const std::exception& failure) {
        err << "tesselux-mosaic: " << failure.what() << '\n';
        return 2;
    }
}

}  // namespace tesselux
