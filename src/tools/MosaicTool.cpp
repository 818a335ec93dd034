/*
 * Runs the tesselux-mosaic command: RunMosaicTool parses the arguments and passes them to Build.
 * Build checks every input and output path before any heavy work, loads the source picture,
 * measures the library, builds the mosaic, then writes the picture and the optional placements
 * CSV. Log lines and the progress bar go to the error stream through ToolReporter. The grid, gray
 * quality and timing lines go to the normal output. Every failure becomes one "tesselux-mosaic:"
 * line and exit status 2.
 */
#include "tools/MosaicTool.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

#include <opencv2/core/utils/logger.hpp>

#include "common/Clock.h"
#include "common/Random.h"
#include "config/records/Records.h"
#include "config/texts/InterfaceTexts.h"
#include "engine/library/Library.h"
#include "engine/library/LibraryCache.h"
#include "engine/library/SafeWrite.h"
#include "engine/placement/MosaicBuilder.h"
#include "engine/render/SourcePicture.h"
#include "tools/ToolOptions.h"

namespace tesselux {

namespace {

// Log lines to the error stream; on a terminal, a progress bar that the
// next line overwrites.
class ToolReporter : public EngineReporter {
public:
    ToolReporter(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}
    // Clears a bar still on screen so the next output does not start in the middle of it.
    ~ToolReporter() override { EndBar(); }
    ToolReporter(const ToolReporter&) = delete;
    ToolReporter& operator=(const ToolReporter&) = delete;

    void Log(const std::string& text) override {
        // The bar is erased first, so a log line never lands after the bar's text on the same
        // line.
        EndBar();
        err_ << text << '\n';
    }
    // The status text is only stored. It appears at the end of the next bar drawn and sets how
    // wide EndBar clears.
    void Status(const std::string& text) override { status_ = text; }
    void Progress(int position, int maximum) override {
        // Nothing is drawn without a terminal, and a zero or negative maximum would divide by zero
        // below.
        if (!terminal_ || maximum <= 0 || position <= 0) {
            return;
        }
        constexpr int kWidth = 30;
        // The product is taken in long long so a large position cannot overflow int. Example:
        // position 7 of 20 fills 30*7/20 = 10 of the 30 cells and shows 700/20 = 35%.
        const int filled = static_cast<int>(static_cast<long long>(kWidth) * position / maximum);
        // The leading carriage return goes back to the start of the line, so each call redraws the
        // bar in place.
        err_ << '\r' << '[' << std::string(static_cast<size_t>(filled), '#')
             << std::string(static_cast<size_t>(kWidth - filled), ' ') << "] "
             << position * 100 / maximum << "% " << status_ << "   " << std::flush;
        barShown_ = true;
    }
    void EndBar() {
        if (barShown_) {
            // The bar with its brackets, percentage and padding takes 41 characters plus the
            // status, so 50 plus the status covers it before the cursor returns to the line start.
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

std::string PlacementsText(const PlacedTileList& placed) {
    std::ostringstream out;
    out << "position,cell,column,row,tile,alpha\n";
    // Rows start at index 1, so element 0 is never written, and an empty or one-entry list gives
    // only the header. The position column is that index.
    for (size_t m = 1; m < placed.size(); ++m) {
        const TPlaced& entry = placed[m];
        // Only the tile name goes through CsvField. The numbers go out as they are, and the alpha
        // flag is written as 1 or 0.
        out << m << ',' << entry.Index << ',' << entry.X << ',' << entry.Y << ','
            << CsvField(entry.Tile) << ',' << (entry.Alpha ? 1 : 0) << '\n';
    }
    return out.str();
}

namespace fs = std::filesystem;

// Must agree with the literal 8 that ParseToolOptions checks when it requires --frame.
constexpr int kCustomFrameMask = 8;  // "--mask 8": the picture of --frame

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // fs::equivalent answers false with an error when either file is missing. A not yet written
    // output is therefore also compared by weakly canonical path, which resolves the existing part
    // and keeps the rest as written.
    return fs::equivalent(a, b, error) ||
           fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

// A picture the library listing takes: a "*.jpg" file in the library folder.
bool IsLibraryFile(const std::string& path, const std::string& libraryFolder) {
    std::error_code error;
    const fs::path file(path);
    std::string extension = file.extension().string();
    // The extension is lowered so "PHOTO.JPG" counts too, while ".jpeg" does not.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".jpg" && file.stem() != "" &&
           SameFile(file.parent_path().empty() ? "." : file.parent_path().string(), libraryFolder);
}

// Everything that can be checked before the library is measured, so a bad
// input fails at once and no input is ever overwritten. The message, or
// nothing.
std::optional<std::string> CheckInputsAndOutputs(const ToolOptions& options) {
    std::error_code error;
    if (!fs::is_directory(options.libraryFolder, error)) {
        return "the library folder " + options.libraryFolder + " does not exist";
    }
    // Each entry pairs the option name for the message with a reference to the path inside
    // options, which outlives the loop.
    struct Output {
        const char* option;
        const std::string& path;
    };
    const Output outputs[] = {{"--output", options.outputFile},
                              {"--placements", options.placementsFile},
                              {"--cache", options.cacheFile}};
    for (const Output& output : outputs) {
        // --placements and --cache are optional. --output is required by ParseToolOptions, so it
        // is never empty here.
        if (output.path.empty()) {
            continue;
        }
        if (SameFile(output.path, options.sourceFile) ||
            (!options.settings.CustomFrame.empty() &&
             SameFile(output.path, options.settings.CustomFrame))) {
            return std::string(output.option) + " " + output.path + " names an input picture";
        }
        if (IsLibraryFile(output.path, options.libraryFolder)) {
            return std::string(output.option) + " " + output.path + " names a library picture";
        }
        // A path with no folder part, such as "out.png", goes to the current folder and passes
        // this check.
        const fs::path folder = fs::path(output.path).parent_path();
        if (!folder.empty() && !fs::is_directory(folder, error)) {
            return "the folder of " + std::string(output.option) + " " + output.path +
                   " does not exist";
        }
        if (fs::is_directory(output.path, error)) {
            return std::string(output.option) + " " + output.path + " is a folder";
        }
    }
    // Runs after the loop because each test above looks at one output alone. Two outputs naming
    // one file would write over each other.
    if ((!options.placementsFile.empty() && SameFile(options.placementsFile, options.outputFile)) ||
        (!options.cacheFile.empty() && (SameFile(options.cacheFile, options.outputFile) ||
                                        SameFile(options.cacheFile, options.placementsFile)))) {
        return "--output, --placements and --cache must name different files";
    }
    // An existing file that is not a library cache is refused before anything is written.
    if (!options.cacheFile.empty() && !MayHoldLibraryCache(options.cacheFile)) {
        return "--cache " + options.cacheFile +
               " exists and is not a library cache; it is not replaced";
    }
    return std::nullopt;
}

using Seconds = std::chrono::duration<double>;

// Timing starts at construction. Each Lap answers the seconds since the previous Lap on the steady
// clock, which changes to the wall clock do not disturb.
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
    // Every failure path shares this prefix and status 2, matching the parse errors in
    // RunMosaicTool.
    const auto fail = [&err](const std::string& message) {
        err << "tesselux-mosaic: " << message << '\n';
        return 2;
    };
    if (const auto problem = CheckInputsAndOutputs(options)) {
        return fail(*problem);
    }
    const MosaicSettings& settings = options.settings;
    WorkingBitmaps bitmaps;
    bitmaps.Create();
    bool hasAlpha = false;
    std::string problem;
    // The source is loaded before the grid check because CheckGrid needs its width and height in
    // pixels.
    if (!LoadSourcePicture(options.sourceFile, settings.Finish.ForceGray, bitmaps.SourceBitmap,
                           bitmaps.SourceMask, hasAlpha, &problem)) {
        return fail("cannot read the source picture " + options.sourceFile + ": " + problem);
    }
    // The frame picture is read only to prove it can be, and its pixels are discarded here.
    if (settings.MaskIndex == kCustomFrameMask &&
        ReadPictureFile(settings.CustomFrame, &problem).empty()) {
        return fail("cannot read the frame picture " + settings.CustomFrame + ": " + problem);
    }
    if (const GridCheck check = CheckGrid(settings.Grid, ShapeRatioOf(settings.Grid.ShapeBar),
                                          bitmaps.SourceBitmap.cols, bitmaps.SourceBitmap.rows);
        check.fault != GridFault::None) {
        return fail(check.problem);
    }
    SystemClock systemClock;
    // Built with 0 even without a seed, so the Clock reference below can name either clock. It is
    // used only when a seed is given.
    const VirtualClock seededClock(options.seed.value_or(0));
    // With --seed, both the build's clock and the program's random generator come from the seed,
    // so equal seeds and inputs give equal choices. Without one, the generator is seeded from the
    // system clock.
    const Clock& clock = options.seed ? static_cast<const Clock&>(seededClock) : systemClock;
    if (options.seed) {
        ProgramRandom().Seed(*options.seed);
    } else {
        Randomize(systemClock);
    }
    const InterfaceTexts texts = InterfaceTexts::BuiltInEnglish();
    // The lambda holds texts by reference, so texts must outlive every use of lookup.
    const TextLookup lookup = [&texts](int key) { return texts.Text(key); };
    ToolReporter reporter(err, terminal);
    // Starts here, so the library time excludes loading the source picture.
    Stopwatch watch;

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

    if (const auto grid = ComputeGrid(settings.Grid, ShapeRatioOf(settings.Grid.ShapeBar),
                                      bitmaps.SourceBitmap.cols, bitmaps.SourceBitmap.rows)) {
        // The bar lives on the error stream. Clearing it before writing the grid line keeps the
        // two streams from sharing one terminal line.
        reporter.EndBar();
        out << "grid: columns=" << grid->Columns << " rows=" << grid->Rows
            << " cell=" << grid->CellWidth << 'x' << grid->CellHeight
            << " mosaic=" << grid->MosaicWidth << 'x' << grid->MosaicHeight << '\n'
            << std::flush;
    }
    MosaicState state;
    // The clock pointer refers to a local of Build, which lives until BuildMosaic returns.
    const BuildServices services{ProgramRandom(), reporter, &clock, nullptr, options.threads};
    const BuildResult built = BuildMosaic(settings, library, bitmaps, state, services);
    reporter.EndBar();
    if (!built.ok) {
        return fail(built.problem);
    }
    const double buildTime = watch.Lap();
    // The gray quality is printed only for the scramble source engine (engine 4).
    if (settings.Placement.Engine == ColourEngine::ScrambleSource) {
        out << "gray: quality=" << state.Gray.Quality << "%\n";
    }

    // The mosaic is written before the placements, so a placements failure leaves the mosaic on
    // disk and still ends with status 2.
    problem = WritePictureSafely(options.outputFile, state.Mosaic);
    if (!problem.empty()) {
        return fail("cannot write " + options.outputFile + ": " + problem);
    }
    if (!options.placementsFile.empty()) {
        problem = WriteFileSafely(options.placementsFile, PlacementsText(state.PlacedTiles));
        if (!problem.empty()) {
            return fail("cannot write " + options.placementsFile + ": " + problem);
        }
    }
    const double writeTime = watch.Lap();
    char line[160];
    // snprintf cuts the summary at 159 characters rather than overrun the buffer. The total is the
    // sum of the three laps, so option checks and source loading are left out.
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
    // OpenCV's own log lines would come between the tool's; every problem
    // is reported by the tool itself.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    ToolOptions options;
    // Any std::exception thrown while parsing or building becomes the same one-line error and
    // status 2.
    try {
        if (const auto problem = ParseToolOptions(arguments, options)) {
            err << "tesselux-mosaic: " << *problem << '\n';
            return 2;
        }
        // --help is answered before any path is checked, because ParseToolOptions stops at it.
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
