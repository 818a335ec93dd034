/*
 * Builds a new mosaic from the console's current control values, either at once on the interface
 * thread (AnalyzeAndInitiate) or on a worker (BuildInBackground). BeginBuild refuses or claims the
 * building_ flag, disables the build buttons and copies settings, texts, the library and bitmaps
 * into a Job; Job::Run loads the source, checks the grid, analyses the library and builds; Apply
 * then swaps the results into the initiator and the console's bitmaps and shows the mosaic;
 * CleanUp re-enables the controls. The engine's messages reach the console directly through
 * ConsoleReporter or, from a worker, posted through PostingReporter.
 */
#include "dynamics/console/MosaicInitiator.h"

#include <atomic>
#include <climits>
#include <exception>
#include <filesystem>
#include <utility>

#include <QLocale>

#include "common/BackgroundWork.h"
#include "common/Random.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/ConsoleLabels.h"
#include "dynamics/console/MosaicDisplay.h"
#include "engine/placement/CellGrid.h"
#include "engine/placement/GrayEngine.h"
#include "engine/render/Colour.h"
#include "engine/render/SourcePicture.h"
#include "engine/render/TileFrame.h"

namespace tesselux {

namespace {

// The texts of the build's problems.
constexpr int kNoSourceKey = 284;         // "No source picture is loaded."
constexpr int kTooWideKey = 287;          // "The source picture (%1) is too wide ..."
constexpr int kTooManyCellsKey = 288;     // "The mosaic would have %1 x %2 = %3 cells ..."
constexpr int kWarningKey = 289;          // "Warning"
constexpr int kNoNewMosaicKey = 290;      // "no new mosaic"
constexpr int kFrameUnreadableKey = 291;  // "the frame picture %1 cannot be read"
constexpr int kFrameNoInteriorKey = 292;  // "the frame picture %1 has no black interior"
constexpr int kFarTooTallKey = 297;       // "The source picture (%1) is far too thin ..."

// The engine's messages, on the console: log lines with their time stamps,
// the progress bar, status panel 1 and warning boxes.
class ConsoleReporter final : public EngineReporter {
public:
    ConsoleReporter(Console& console, const std::function<void()>& keepAlive)
        : console_(console), keepAlive_(keepAlive) {}

    void Log(const std::string& text) override { console_.log().LogEvent(text); }
    void Progress(int position, int maximum) override {
        ConsoleView& view = console_.ports().view;
        // The maximum is set before the position, so each shown position is paired with the
        // maximum sent with it.
        view.SetGaugeMaximum("ProgGauge", maximum);
        view.SetGaugePosition("ProgGauge", position);
    }
    void Status(const std::string& text) override { console_.ports().view.SetStatusText(1, text); }
    void Warning(const std::string& text) override { console_.ports().dialogs.Warning(text); }
    void KeepAlive() override {
        if (keepAlive_) {
            keepAlive_();
        }
    }

private:
    Console& console_;
    // A reference, not a copy: each KeepAlive call reads the initiator's current callback, so the
    // reporter must not outlive that function object.
    const std::function<void()>& keepAlive_;
};

// The engine's messages from the build worker, posted to the interface
// thread in order. Progress is coalesced: at most one gauge update waits in
// the queue, showing the latest position when it runs.
class PostingReporter final : public EngineReporter {
public:
    PostingReporter(Console& console, BackgroundWork& work) : console_(console), work_(work) {}

    void Log(const std::string& text) override {
        // The text is captured by value so the line outlives the worker's string; only the console
        // is shared, by reference.
        work_.Post([&c = console_, text] { c.log().LogEvent(text); });
    }
    void Progress(int position, int maximum) override {
        // Packs both values into one 64-bit word so a single atomic store keeps them paired:
        // maximum 200 and position 50 give 200 << 32 | 50. The uint32 casts keep the bits of
        // negative values, which the int32 casts on the reading side restore.
        progress_->latest =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(maximum)) << 32) |
            static_cast<std::uint32_t>(position);
        // exchange answers whether an update is already queued; if so, storing the value is
        // enough, since that update reads the latest when it runs.
        if (progress_->posted.exchange(true)) {
            return;
        }
        // The queued update holds its own share of the progress state, so that state stays valid
        // even if the reporter is gone before the queue runs.
        work_.Post([&c = console_, progress = progress_] {
            // Cleared before reading: a value stored after the read then posts a fresh update,
            // whereas clearing after the read could leave that value unshown.
            progress->posted = false;
            const std::uint64_t latest = progress->latest;
            ConsoleView& view = c.ports().view;
            view.SetGaugeMaximum("ProgGauge", static_cast<std::int32_t>(latest >> 32));
            view.SetGaugePosition("ProgGauge", static_cast<std::int32_t>(latest & 0xFFFFFFFFu));
        });
    }
    void Status(const std::string& text) override {
        work_.Post([&c = console_, text] { c.ports().view.SetStatusText(1, text); });
    }
    void Warning(const std::string& text) override {
        work_.Post([&c = console_, text] { c.ports().dialogs.Warning(text); });
    }

private:
    // Shared between the reporter and its queued gauge updates.
    struct LatestProgress {
        std::atomic<std::uint64_t> latest{0};  // maximum in the high half
        std::atomic<bool> posted{false};
    };
    Console& console_;
    BackgroundWork& work_;
    std::shared_ptr<LatestProgress> progress_ = std::make_shared<LatestProgress>();
};

}  // namespace

// Everything one build reads and makes. On the worker it holds copies (or
// bitmaps the engine only replaces, never writes into), so the interface
// thread and the worker share nothing while it runs.
struct MosaicInitiator::Job {
    MosaicSettings settings;
    LibrarySettings librarySettings;
    InterfaceTexts texts;
    // Whether the library cache file was there before the build; Apply reports a newly measured
    // library only when it was not.
    bool cacheExisted = false;
    LibraryRecords library;
    WorkingBitmaps bitmaps;
    // A build at once works in the console's own bitmaps: they are moved
    // here and back, so no second copy of the large ones exists meanwhile.
    bool ownsConsoleBitmaps = false;
    MosaicState state;
    RandomGenerator ownRandom;
    // Points at ownRandom for a worker build and at the program's generator for a build at once.
    RandomGenerator* random = nullptr;
    const Clock* clock = nullptr;
    MeasurementMemo* memo = nullptr;
    TileCache* tiles = nullptr;
    MosaicDisplay::MosaicPreparer prepareView;
    // The source picture to decode first; empty: the one in SourceBitmap.
    std::string sourcePath;

    // loaded, analysed and built record how far Run got; Apply reads them to decide which results
    // to take over.
    bool loaded = false;
    bool hasAlpha = false;
    cv::Mat loadedMask;  // at the picture's size, for the console
    std::string gridProblem;
    bool analysed = false;
    bool built = false;
    std::string error;
    cv::Mat shown;     // the mosaic, or the background of an empty start
    cv::Mat prepared;  // the view's copy of it, made ahead

    // Library analysis, build and the view's copy; on whichever thread.
    void Run(EngineReporter& reporter) {
        // The steps stop at the first failure, leaving the later flags false.
        try {
            if (!sourcePath.empty()) {
                LoadSource();
            }
            // Looks texts up in the job's own copy, so the worker never reads the console's texts.
            const TextLookup text = [this](int key) { return texts.Text(key); };
            gridProblem = GridProblem(settings.Grid, bitmaps.SourceBitmap, text);
            if (!gridProblem.empty()) {
                return;
            }
            // A failed analysis leaves `analysed` false, so Apply keeps the previous library.
            if (!AnalyseLibrary(library, librarySettings, reporter, text, memo)) {
                return;
            }
            analysed = true;
            reporter.Status(text(108) + "...");
            const BuildServices services{*random, reporter, clock, tiles, 0};
            if (!BuildMosaic(settings, library, bitmaps, state, services).ok) {
                return;
            }
            if (settings.Clear) {
                // An empty start: the viewer shows the background, which the
                // dynamics build up block by block; the finished mosaic stays
                // in the state for that rebuild.
                const cv::Vec3b back = PixelOf(settings.Finish.Tint.BackColour);
                // A new 24-bit bitmap of the mosaic's size filled with the tint's back colour,
                // channel by channel from PixelOf.
                shown =
                    cv::Mat(state.Mosaic.size(), CV_8UC3, cv::Scalar(back[0], back[1], back[2]));
            } else {
                shown = state.Mosaic;
            }
            // prepareView is set only for a worker build whose display can prepare ahead.
            if (prepareView) {
                prepared = prepareView(shown);
            }
            built = true;
        } catch (const std::exception& failure) {
            // A failed build leaves the previous mosaic.
            error = failure.what();
        }
    }

    void LoadSource() {
        cv::Mat bitmap;
        loaded =
            LoadSourcePicture(sourcePath, settings.Finish.ForceGray, bitmap, loadedMask, hasAlpha);
        if (!loaded) {
            // The previous picture stays; the build reads its own copy.
            bitmaps.SourceBitmap = bitmaps.SourceBitmap.clone();
            bitmaps.SourceMask = bitmaps.SourceMask.clone();
            return;
        }
        bitmaps.SourceBitmap = bitmap;
        bitmaps.SourceMask = loadedMask;
        if (!hasAlpha) {
            settings.Finish.Tint.Transparency = 0;  // as the loader resets the choice
        }
    }
};

// Checks in order: an empty source, then CheckGrid's fault. Only TooManyCells leaves the switch,
// for the message that needs the computed grid; the cell count is multiplied as long long, so 300
// columns by 200 rows give "60000" and larger grids cannot overflow int.
std::string GridProblem(const GridControls& controls, const cv::Mat& source,
                        const TextLookup& text) {
    if (source.empty()) {
        return text(kNoSourceKey);
    }
    const GridCheck check =
        CheckGrid(controls, ShapeRatioOf(controls.ShapeBar), source.cols, source.rows);
    const std::string size = std::to_string(source.cols) + " x " + std::to_string(source.rows);
    switch (check.fault) {
        case GridFault::None:
            return {};
        case GridFault::NoSource:
            return text(kNoSourceKey);
        case GridFault::FarTooTall:
            return FillIn(text(kFarTooTallKey), {size});
        case GridFault::NoRows:
            // AmountSpin is truncated to an integer for the message.
            return FillIn(text(kTooWideKey),
                          {size, std::to_string(static_cast<int>(controls.AmountSpin))});
        case GridFault::TooManyCells:
            break;
    }
    const CellGrid& grid = *check.grid;
    return FillIn(text(kTooManyCellsKey),
                  {std::to_string(grid.Columns), std::to_string(grid.Rows),
                   std::to_string(static_cast<long long>(grid.Columns) * grid.Rows),
                   std::to_string(CellGrid::kMaxCells)});
}

MosaicInitiator::MosaicInitiator(Console& console, MosaicDisplay& display)
    : console_(console), display_(display) {}

// Read afresh on every call, so a build uses the controls as they are when it begins.
MosaicSettings MosaicInitiator::CurrentSettings() const {
    const ControlValues& values = console_.values();
    MosaicSettings settings;
    settings.Grid.CellSpin = values.Number("CellSpin");
    settings.Grid.AmountSpin = values.Number("AmountSpin");
    settings.Grid.ShapeBar = values.Integer("ShapeBar");
    settings.Placement.Engine = static_cast<ColourEngine>(values.Integer("EngineBox"));
    settings.Placement.Quality = values.Integer("Qbar");
    settings.Placement.Distance = values.Integer("DistBar");
    // Scramble is tested first, so it wins when both original flags are set; with neither, a
    // normal mosaic.
    settings.Render = values.Flag("RBScrambleOriginal") ? RenderMode::Scramble
                      : values.Flag("RBDrawOriginal")   ? RenderMode::NoMosaic
                                                        : RenderMode::Mosaic;
    settings.Finish.AutoCorrect = values.Flag("CorrectBox2");
    settings.Finish.ForceGray = values.Flag("CBForceGray");
    settings.Finish.Tint.Colorize = values.Integer("ColBar2");
    settings.Finish.Tint.Original = values.Integer("BlendBar2");
    settings.Finish.Tint.Transparency = values.Integer("TransparentBox");
    // Keeps the low 24 bits, dropping the top byte.
    settings.Finish.Tint.BackColour = values.Colour("BackCol") & 0xFFFFFF;
    settings.Finish.StartSizeBar = values.Integer("StartSizeBar");
    settings.Clear = values.Flag("CBClear");
    settings.RebuildIndex = values.Integer("RebuildBox");
    settings.MaskIndex = values.Integer("MaskBox");
    settings.TrueRatio = values.Flag("CBTrueRatio");
    const auto& frames = console_.sourceLists().FrameFiles();
    const int frame = console_.sourceLists().CurrentFrame();
    // An index out of range, such as -1, leaves CustomFrame at its default.
    if (frame >= 0 && frame < static_cast<int>(frames.size())) {
        settings.CustomFrame = frames[static_cast<std::size_t>(frame)];
    }
    return settings;
}

LibrarySettings MosaicInitiator::CurrentLibrarySettings(const MosaicSettings& settings) const {
    LibrarySettings librarySettings;
    librarySettings.LibraryFolder = console_.values().Text("LibraryFolder");
    librarySettings.CacheFile = console_.folders().LibraryCacheFile;
    librarySettings.CellSize = static_cast<int>(settings.Grid.CellSpin);
    librarySettings.ShapeRatio = ShapeRatioOf(settings.Grid.ShapeBar);
    return librarySettings;
}

void MosaicInitiator::ShowGrayAnalysis() {
    console_.ports().view.SetText("GrayQLbl", GrayQualityLabel(mosaic_.Gray.Quality));
    if (grayAnalysed) {
        grayAnalysed(mosaic_.Gray);
    }
}

// Does nothing before the form is ready or during a build. It runs on the interface thread and
// holds building_ until it ends, so no build starts meanwhile.
void MosaicInitiator::RefreshGrayAnalysis() {
    if (building_ || !console_.lifecycle().FormReady) {
        return;
    }
    building_ = true;
    Console& c = console_;
    const InterfaceTexts& texts = c.texts();
    const TextLookup text = [&texts](int key) { return texts.Text(key); };
    ConsoleReporter reporter(c, keepAlive);
    const MosaicSettings settings = CurrentSettings();
    const LibrarySettings librarySettings = CurrentLibrarySettings(settings);
    const GrayRefreshInputs inputs{librarySettings, text, &memo_};
    const BuildServices services{ProgramRandom(), reporter, &c.ports().clock, &tiles_, 0};
    // The analysis is shown only when the refresh reports success.
    if (tesselux::RefreshGrayAnalysis(settings, inputs, library_, c.bitmaps(), mosaic_, services)) {
        ShowGrayAnalysis();
    }
    building_ = false;
}

void MosaicInitiator::ShapeBarChange() {
    Console& c = console_;
    if (!c.lifecycle().FormReady) {
        return;
    }
    const ControlValues& values = c.values();
    const InterfaceTexts& texts = c.texts();
    const TextLookup text = [&texts](int key) { return texts.Text(key); };
    const int shapeBar = values.Integer("ShapeBar");
    c.grid().ShapeRatio = ShapeRatioOf(shapeBar);
    // Uses the default locale's decimal point, its first character in Latin-1, and falls back to
    // '.' when it is empty.
    const QString separator = QLocale().decimalPoint();
    c.ports().view.SetText(
        "Label17",
        ShapeLabel(shapeBar, text, separator.isEmpty() ? '.' : separator.at(0).toLatin1()));
    const cv::Mat& source = c.bitmaps().SourceBitmap;
    // When no grid fits, Label28 keeps its previous text.
    if (const auto grid =
            ComputeGrid(CurrentSettings().Grid, ShapeRatioOf(shapeBar), source.cols, source.rows)) {
        c.ports().view.SetText("Label28", MosaicSizeLabel(*grid, text));
    }
}

// Draws the frame into the console's FramedPhoto from the mask choice, the start tile and any
// custom frame, then copies the border into the console's grid values. A frame problem is only
// logged, with its reason when there is one; the caller goes on.
void MosaicInitiator::BuildFrame(const MosaicSettings& settings) {
    const FrameResult frame =
        BuildTileFrame(settings.MaskIndex, mosaic_.Start, settings.CustomFrame,
                       console_.bitmaps().FramedPhoto, mosaic_.FrameBorder);
    console_.grid().FrameBorder = mosaic_.FrameBorder;
    if (frame.kind != FrameResult::Problem::None) {
        const InterfaceTexts& texts = console_.texts();
        // Unreadable has its own text; any other problem is reported as having no black interior.
        std::string problem =
            FillIn(texts.Text(frame.kind == FrameResult::Problem::Unreadable ? kFrameUnreadableKey
                                                                             : kFrameNoInteriorKey),
                   {settings.CustomFrame});
        if (!frame.reason.empty()) {
            problem += " (" + frame.reason + ")";
        }
        console_.log().LogEvent(texts.Text(kWarningKey) + ": " + problem);
    }
}

// Needs a finished mosaic and no build running. The start tile is recomputed from the mosaic's
// size and its grid, and the frame is rebuilt because it is drawn from that tile.
void MosaicInitiator::ChangeStartTileSize() {
    if (building_ || mosaic_.Mosaic.empty()) {
        return;
    }
    const MosaicSettings settings = CurrentSettings();
    mosaic_.Start = ComputeStartTile(mosaic_.Mosaic.cols, mosaic_.Mosaic.rows, mosaic_.Plan.Grid,
                                     settings.Finish.StartSizeBar);
    BuildFrame(settings);
    UpdateLabels(console_.values(), console_.texts(), console_.ports().view);
}

void MosaicInitiator::CreateNewMask() {
    if (building_ || mosaic_.Mosaic.empty()) {
        return;
    }
    BuildFrame(CurrentSettings());
}

// Refuses while another build runs, and refuses a build from InitBtn while the dynamics run.
// Otherwise it claims building_ and disables the build buttons first, so every early exit after
// that must run CleanUp and clear the flag again, as the grid problem branch does.
std::unique_ptr<MosaicInitiator::Job> MosaicInitiator::BeginBuild(Sender sender, bool onWorker) {
    Console& c = console_;
    if (building_ || (sender == Sender::InitBtn && c.dynamics().DynamicsRunning)) {
        return nullptr;
    }
    building_ = true;
    ConsoleView& view = c.ports().view;
    view.SetEnabled("InitBtn", false);
    view.SetEnabled("StartBtn", false);
    view.SetVisible("ProgGauge", true);
    const MosaicSettings settings = CurrentSettings();
    WorkingBitmaps& bitmaps = c.bitmaps();
    // On the worker the source is decoded first, and checked there.
    if (const std::string problem =
            onWorker ? ""
                     : GridProblem(settings.Grid, bitmaps.SourceBitmap,
                                   [&c](int key) { return c.texts().Text(key); });
        !problem.empty()) {
        ReportGridProblem(problem);
        CleanUp();
        building_ = false;
        return nullptr;
    }
    auto job = std::make_unique<Job>();
    job->settings = settings;
    job->librarySettings = CurrentLibrarySettings(settings);
    job->texts = c.texts();
    std::error_code error;
    // Recorded before the build runs, so Apply can tell whether this build is the one that
    // measured the library afresh.
    job->cacheExisted = std::filesystem::is_regular_file(job->librarySettings.CacheFile, error);
    // The job works on a copy of the library; Apply swaps it in only after a successful analysis.
    job->library = library_;
    job->clock = &c.ports().clock;
    job->memo = &memo_;
    job->tiles = &tiles_;
    if (onWorker) {
        // Read only, or replaced by new bitmaps: sharing them is safe.
        job->bitmaps.SourceBitmap = bitmaps.SourceBitmap;
        job->bitmaps.SourceMask = bitmaps.SourceMask;
        job->bitmaps.GrayMap = bitmaps.GrayMap;
        job->bitmaps.FramedPhoto = bitmaps.FramedPhoto;
        // The worker draws from a generator of its own, seeded from the
        // program's, so the show's own draws are never raced.
        job->ownRandom.Seed(static_cast<std::uint32_t>(ProgramRandom().Random(INT_MAX)));
        job->random = &job->ownRandom;
        // Asked for here on the interface thread; the preparer itself is called inside Run.
        job->prepareView = display_.PrepareAhead();
    } else {
        // For a build at once, the console's bitmaps other than the source are moved into the job
        // and stay empty in the console until Apply swaps them back, which it does whether or not
        // the build succeeded.
        job->bitmaps.SourceBitmap = bitmaps.SourceBitmap;
        for (cv::Mat WorkingBitmaps::*bitmap :
             {&WorkingBitmaps::SourceMask, &WorkingBitmaps::BlurredSource, &WorkingBitmaps::GrayMap,
              &WorkingBitmaps::FramedPhoto, &WorkingBitmaps::InitialMosaic}) {
            job->bitmaps.*bitmap = std::move(bitmaps.*bitmap);
        }
        job->ownsConsoleBitmaps = true;
        job->random = &ProgramRandom();
    }
    return job;
}

// Logs the problem under the warning word and also shows it in a box.
void MosaicInitiator::ReportGridProblem(const std::string& problem) {
    console_.log().LogEvent(console_.texts().Text(kWarningKey) + ": " + problem);
    console_.ports().dialogs.Warning(problem);
}

bool MosaicInitiator::Apply(Job& job, Sender sender) {
    Console& c = console_;
    // Finishes the picture load the worker began, whether or not the decode succeeded.
    if (!job.sourcePath.empty()) {
        c.pictureLoader().FinishLoad(job.loaded, job.hasAlpha, job.bitmaps.SourceBitmap,
                                     job.loadedMask);
    }
    // A build at once was already checked in BeginBuild before it ran, so only a worker's check
    // reports here.
    if (!job.gridProblem.empty() && !job.ownsConsoleBitmaps) {
        ReportGridProblem(job.gridProblem);
    }
    // Swapped rather than moved: the job takes the replaced library, mosaic
    // and bitmaps away with it, to be freed wherever the job ends.
    if (job.analysed) {
        std::swap(library_, job.library);
        if (!job.cacheExisted && libraryMeasured) {
            libraryMeasured(library_.LibraryCount);
        }
    }
    // Taken when the build made new bitmaps, or to hand moved console bitmaps back after a failed
    // build at once; a failed worker build leaves the console's bitmaps as they were.
    if (job.built || job.ownsConsoleBitmaps) {
        WorkingBitmaps& bitmaps = c.bitmaps();
        for (cv::Mat WorkingBitmaps::*bitmap :
             {&WorkingBitmaps::SourceMask, &WorkingBitmaps::BlurredSource, &WorkingBitmaps::GrayMap,
              &WorkingBitmaps::FramedPhoto, &WorkingBitmaps::InitialMosaic}) {
            std::swap(bitmaps.*bitmap, job.bitmaps.*bitmap);
        }
    }
    if (!job.built) {
        // Only a MainWindow build logs the caught error; returning false leaves the old mosaic on
        // show.
        if (!job.error.empty() && sender == Sender::MainWindow) {
            c.log().LogEvent(c.texts().Text(kWarningKey) + ": " + c.texts().Text(kNoNewMosaicKey) +
                             ": " + job.error);
        }
        return false;
    }
    // Every engine but ScrambleSource carries the last gray run's analysis across the swap;
    // ScrambleSource brings its own, which is then shown.
    if (job.settings.Placement.Engine != ColourEngine::ScrambleSource) {
        job.state.Gray = std::move(mosaic_.Gray);  // kept from the last gray run
    }
    // The previous state leaves with the job.
    std::swap(mosaic_, job.state);
    if (job.settings.Placement.Engine == ColourEngine::ScrambleSource) {
        ShowGrayAnalysis();
    }
    const ControlValues& values = c.values();
    display_.SetBackground(values.Colour("BackCol"));
    // prepared is empty for a build at once or when the display has no preparer.
    if (job.prepared.empty()) {
        display_.ShowMosaic(job.shown);
    } else {
        display_.ShowPreparedMosaic(job.shown, job.prepared);
    }
    UpdateLabels(values, c.texts(), c.ports().view);
    if (mosaicShown) {
        mosaicShown();
    }
    c.log().LogEvent(c.texts().Text(105) + ": " + c.sourcePicturePath());
    // Only a build from InitBtn refills the photo list.
    if (sender == Sender::InitBtn && fillPhotoList) {
        fillPhotoList();
    }
    return true;
}

// Builds on this thread with direct reporting, applies the result, and re-enables the controls
// before the optional repaint; building_ is cleared last.
bool MosaicInitiator::AnalyzeAndInitiate(Sender sender) {
    const std::unique_ptr<Job> job = BeginBuild(sender, false);
    if (!job) {
        return false;
    }
    ConsoleReporter reporter(console_, keepAlive);
    job->Run(reporter);
    const bool built = Apply(*job, sender);
    CleanUp();
    if (built && keepAlive) {
        keepAlive();  // the console repaints before the cycle goes on
    }
    building_ = false;
    return built;
}

// With no work set, BuildInBackground builds at once instead; the work's failures are written to
// the console's event log.
void MosaicInitiator::SetBuildWork(BackgroundWork* work) {
    buildWork_ = work;
    if (work) {
        work->SetFailureSink(
            [&log = console_.log()](const std::string& line) { log.LogEvent(line); });
    }
}

// Copies the path and the Mat headers; OpenCV Mat copies share their pixels, so nothing large is
// duplicated.
MosaicInitiator::SourceInUse MosaicInitiator::KeepSource() const {
    const WorkingBitmaps& bitmaps = console_.bitmaps();
    return {console_.sourcePicturePath(), bitmaps};
}

// Restores all six bitmaps, SourceBitmap included, and the path, and shows the picture again in
// grey when CBForceGray is set.
void MosaicInitiator::PutBack(const SourceInUse& kept) {
    // The engine replaces these bitmaps rather than drawing into them, so
    // the kept ones are still as they were.
    WorkingBitmaps& bitmaps = console_.bitmaps();
    for (cv::Mat WorkingBitmaps::*bitmap :
         {&WorkingBitmaps::SourceBitmap, &WorkingBitmaps::SourceMask,
          &WorkingBitmaps::BlurredSource, &WorkingBitmaps::GrayMap, &WorkingBitmaps::FramedPhoto,
          &WorkingBitmaps::InitialMosaic}) {
        bitmaps.*bitmap = kept.bitmaps.*bitmap;
    }
    console_.sourcePicturePath() = kept.path;
    if (!kept.path.empty()) {
        console_.ports().view.SetPicture(
            "SourceImg", kept.path,
            console_.values().Flag("CBForceGray") ? PictureTone::Gray : PictureTone::Colour);
    }
}

// Answers false only when it refuses to start; true means the build ran at once or was handed to
// the worker, and `done` gets its result either way.
bool MosaicInitiator::BuildInBackground(std::function<void(bool built)> done) {
    if (building_) {
        return false;
    }
    // A source that gives no mosaic leaves the old mosaic on show, and the
    // old source with it: the two stay a pair.
    SourceInUse kept = KeepSource();
    if (!buildWork_) {
        // Without a worker the picture is loaded here, before the build at once.
        console_.pictureLoader().LoadPicture();
        const bool built = AnalyzeAndInitiate(Sender::MainWindow);
        if (!built) {
            PutBack(kept);
        }
        if (done) {
            done(built);
        }
        return true;
    }
    // A shared_ptr so both callbacks can keep the job alive.
    std::shared_ptr<Job> job = BeginBuild(Sender::MainWindow, true);
    if (!job) {
        return false;
    }
    // The load begins only after BeginBuild has accepted, and the path is decoded first thing in
    // Run.
    job->sourcePath = console_.pictureLoader().BeginLoad();
    // Shared with the build callback so the reporter lives as long as the callback that uses it.
    auto reporter = std::make_shared<PostingReporter>(console_, *buildWork_);
    // The first callback runs the build on the worker; the second applies the result, restores the
    // kept source on failure and ends the build.
    buildWork_->RunNamed(
        "new mosaic", [job, reporter] { job->Run(*reporter); },
        [this, job, kept, done = std::move(done)]() mutable {
            const bool built = Apply(*job, Sender::MainWindow);
            if (!built) {
                PutBack(kept);
            }
            // Freeing the replaced mosaic and bitmaps takes longer than a
            // frame: the worker does it (the kept ones too).
            buildWork_->Run(
                [leftovers = std::move(job), old = std::move(kept)]() mutable {
                    leftovers.reset();
                    old = {};
                },
                {});
            // CleanUp and clearing building_ follow Apply, so no new build can start while results
            // are being swapped in.
            CleanUp();
            building_ = false;
            if (done) {
                done(built);
            }
        });
    return true;
}

// Skipped during a build, because a running job holds pointers to memo_ and tiles_.
void MosaicInitiator::ForgetKeptTiles() {
    if (!building_) {
        memo_.Clear();
        tiles_.Clear();
    }
}

// Undoes BeginBuild's disabling; InitBtn stays off while the dynamics run, matching BeginBuild's
// refusal of InitBtn builds.
void MosaicInitiator::CleanUp() {
    ConsoleView& view = console_.ports().view;
    view.SetEnabled("StartBtn", true);
    view.SetEnabled("InitBtn", !console_.dynamics().DynamicsRunning);
    view.SetVisible("ProgGauge", false);
    view.SetStatusText(1, console_.texts().Text(90));
    view.SetEnabled("PanicBtn", true);
    view.SetEnabled("TestCinemaBtn", true);
}

}  // namespace tesselux
