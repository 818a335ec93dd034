/*
 * Turns the console's control values into mosaic settings and runs the engine's library analysis,
 * gray analysis and mosaic build, showing the results on the console and in MosaicDisplay. Every
 * action starts from one read of the controls by CurrentSettings. library_, mosaic_, memo_ and
 * tiles_ carry results between calls, so later actions such as resizing the start tile or
 * rebuilding the frame work on the last built mosaic. The building_ flag keeps these actions from
 * overlapping. ConsoleReporter routes engine messages to the log, progress bar, status panel and
 * warning boxes.
 */
#include "dynamics/MosaicInitiator.h"

#include <exception>
#include <filesystem>

#include <QLocale>

#include "common/Random.h"
#include "dynamics/Console.h"
#include "dynamics/ConsoleLabels.h"
#include "dynamics/MosaicDisplay.h"
#include "engine/CellGrid.h"
#include "engine/Colour.h"
#include "engine/GrayEngine.h"
#include "engine/TileFrame.h"

namespace tesselux {

namespace {

// The engine's messages, on the console: log lines with their time stamps,
// the progress bar, status panel 1 and warning boxes.
class ConsoleReporter final : public EngineReporter {
public:
    // keepAlive_ holds a reference to the caller's function object, not a copy, so the reporter
    // must not outlive it; each use below builds the reporter on the stack from the initiator's
    // keepAlive.
    ConsoleReporter(Console& console, const std::function<void()>& keepAlive)
        : console_(console), keepAlive_(keepAlive) {}

    void Log(const std::string& text) override { console_.log().LogEvent(text); }
    void Progress(int position, int maximum) override {
        ConsoleView& view = console_.ports().view;
        // The maximum is set first, so the new position is applied against the new range.
        view.SetGaugeMaximum("ProgGauge", maximum);
        view.SetGaugePosition("ProgGauge", position);
    }
    void Status(const std::string& text) override { console_.ports().view.SetStatusText(1, text); }
    void Warning(const std::string& text) override { console_.ports().dialogs.Warning(text); }
    // An empty function makes KeepAlive a no-op.
    void KeepAlive() override {
        if (keepAlive_) {
            keepAlive_();
        }
    }

private:
    Console& console_;
    const std::function<void()>& keepAlive_;
};

}  // namespace

// Returns an empty string when the grid is usable, otherwise a message for the operator.
// ComputeGrid gives no grid when the shape and tile count leave zero rows; otherwise the engine's
// own limit check decides.
std::string GridProblem(const GridControls& controls, const cv::Mat& source) {
    if (source.empty()) {
        return "No source picture is loaded.";
    }
    const auto grid =
        ComputeGrid(controls, ShapeRatioOf(controls.ShapeBar), source.cols, source.rows);
    if (!grid) {
        return "The source picture (" + std::to_string(source.cols) + " x " +
               std::to_string(source.rows) + ") is too wide for " +
               std::to_string(static_cast<int>(controls.AmountSpin)) +
               " tiles across: its grid would have no rows. Choose more tiles across or a wider "
               "tile shape.";
    }
    return GridLimitProblem(*grid);
}

MosaicInitiator::MosaicInitiator(Console& console, MosaicDisplay& display)
    : console_(console), display_(display) {}

MosaicSettings MosaicInitiator::CurrentSettings() const {
    const ControlValues& values = console_.values();
    MosaicSettings settings;
    settings.Grid.CellSpin = values.Number("CellSpin");
    settings.Grid.AmountSpin = values.Number("AmountSpin");
    settings.Grid.ShapeBar = values.Integer("ShapeBar");
    settings.Placement.Engine = static_cast<ColourEngine>(values.Integer("EngineBox"));
    settings.Placement.Quality = values.Integer("Qbar");
    settings.Placement.Distance = values.Integer("DistBar");
    // The radio buttons are checked in order: Scramble wins over NoMosaic, and Mosaic is the
    // fallback when neither is set.
    settings.Render = values.Flag("RBScrambleOriginal") ? RenderMode::Scramble
                      : values.Flag("RBDrawOriginal")   ? RenderMode::NoMosaic
                                                        : RenderMode::Mosaic;
    settings.Finish.AutoCorrect = values.Flag("CorrectBox2");
    settings.Finish.ForceGray = values.Flag("CBForceGray");
    settings.Finish.Tint.Colorize = values.Integer("ColBar2");
    settings.Finish.Tint.Original = values.Integer("BlendBar2");
    settings.Finish.Tint.Transparency = values.Integer("TransparentBox");
    // Only the low 24 bits are kept, so 0xFF336699 becomes 0x336699.
    settings.Finish.Tint.BackColour = values.Colour("BackCol") & 0xFFFFFF;
    settings.Finish.StartSizeBar = values.Integer("StartSizeBar");
    settings.Clear = values.Flag("CBClear");
    settings.RebuildIndex = values.Integer("RebuildBox");
    settings.MaskIndex = values.Integer("MaskBox");
    settings.TrueRatio = values.Flag("CBTrueRatio");
    const auto& frames = console_.sourceLists().FrameFiles();
    const int frame = console_.sourceLists().CurrentFrame();
    // An out-of-range current frame leaves CustomFrame at its default value.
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
    // The grayAnalysed callback is optional and receives the fresh gray analysis.
    if (grayAnalysed) {
        grayAnalysed(mosaic_.Gray);
    }
}

void MosaicInitiator::RefreshGrayAnalysis() {
    // Skipped while a build or refresh is running and before CreateSteps has finished, so the
    // controls can fire freely during start-up.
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
    // The gray label changes only when the engine reports a refresh; otherwise the previous one
    // stays.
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
    // The shape label uses the locale's decimal point, falling back to '.' when the locale gives
    // an empty one.
    const QString separator = QLocale().decimalPoint();
    c.ports().view.SetText(
        "Label17",
        ShapeLabel(shapeBar, text, separator.isEmpty() ? '.' : separator.at(0).toLatin1()));
    const cv::Mat& source = c.bitmaps().SourceBitmap;
    // Without a computable grid, Label28 keeps its previous text.
    if (const auto grid =
            ComputeGrid(CurrentSettings().Grid, ShapeRatioOf(shapeBar), source.cols, source.rows)) {
        c.ports().view.SetText("Label28", MosaicSizeLabel(*grid, text));
    }
}

void MosaicInitiator::BuildFrame(const MosaicSettings& settings) {
    const FrameResult frame =
        BuildTileFrame(settings.MaskIndex, mosaic_.Start, settings.CustomFrame,
                       console_.bitmaps().FramedPhoto, mosaic_.FrameBorder);
    // The console's copy of FrameBorder is kept in step with the engine's, and frame problems go
    // to the log only, never to a dialog.
    console_.grid().FrameBorder = mosaic_.FrameBorder;
    if (!frame.problem.empty()) {
        console_.log().LogEvent("Warning: " + frame.problem);
    }
}

void MosaicInitiator::ChangeStartTileSize() {
    // Needs a built mosaic. The start tile is recomputed from the mosaic's size and plan grid, and
    // the frame is rebuilt because it is built around mosaic_.Start.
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

bool MosaicInitiator::AnalyzeAndInitiate(Sender sender) {
    // Only the init button is refused while the dynamics run; other senders may rebuild during
    // them.
    if (building_ || (sender == Sender::InitBtn && console_.dynamics().DynamicsRunning)) {
        return false;
    }
    building_ = true;
    ConsoleView& view = console_.ports().view;
    view.SetEnabled("InitBtn", false);
    view.SetEnabled("StartBtn", false);
    view.SetVisible("ProgGauge", true);
    const bool built = Build(sender);
    // CleanUp runs whatever Build returned, restoring the buttons, gauge and status text changed
    // above.
    CleanUp();
    if (built && keepAlive) {
        keepAlive();  // the console repaints before the cycle goes on
    }
    building_ = false;
    return built;
}

bool MosaicInitiator::Build(Sender sender) {
    Console& c = console_;
    const ControlValues& values = c.values();
    const InterfaceTexts& texts = c.texts();
    const TextLookup text = [&texts](int key) { return texts.Text(key); };
    ConsoleReporter reporter(c, keepAlive);
    const MosaicSettings settings = CurrentSettings();
    if (const std::string problem = GridProblem(settings.Grid, c.bitmaps().SourceBitmap);
        !problem.empty()) {
        c.log().LogEvent("Warning: " + problem);
        c.ports().dialogs.Warning(problem);
        return false;
    }

    const LibrarySettings librarySettings = CurrentLibrarySettings(settings);
    std::error_code error;
    // The cache file is looked for before the analysis, so libraryMeasured fires only for a fresh
    // measurement. Because CreateSteps deletes the cache, the first build of each run measures.
    const bool fromCache = std::filesystem::is_regular_file(librarySettings.CacheFile, error);
    if (!AnalyseLibrary(library_, librarySettings, reporter, text, &memo_)) {
        return false;
    }
    if (!fromCache && libraryMeasured) {
        libraryMeasured(library_.LibraryCount);
    }
    c.ports().view.SetStatusText(1, texts.Text(108) + "...");
    try {
        // An exception from the build or display steps below ends in false, just like a failed
        // build result.
        const BuildServices services{ProgramRandom(), reporter, &c.ports().clock, &tiles_, 0};
        const BuildResult result = BuildMosaic(settings, library_, c.bitmaps(), mosaic_, services);
        if (!result.ok) {
            return false;
        }
        // With the scramble engine, the gray label and callback are refreshed after the build.
        if (settings.Placement.Engine == ColourEngine::ScrambleSource) {
            ShowGrayAnalysis();
        }
        display_.SetBackground(values.Colour("BackCol"));
        if (settings.Clear) {
            // An empty start: the viewer shows the background, which the
            // dynamics build up block by block; the finished mosaic stays
            // here for that rebuild.
            const cv::Vec3b back = PixelOf(values.Colour("BackCol"));
            display_.ShowMosaic(
                cv::Mat(mosaic_.Mosaic.size(), CV_8UC3, cv::Scalar(back[0], back[1], back[2])));
        } else {
            display_.ShowMosaic(mosaic_.Mosaic);
        }
        UpdateLabels(values, texts, c.ports().view);
        c.log().LogEvent(texts.Text(105) + ": " + c.sourcePicturePath());
        // Only the init button refills the photo list.
        if (sender == Sender::InitBtn && fillPhotoList) {
            fillPhotoList();
        }
    } catch (const std::exception&) {
        // A failed build leaves the previous mosaic; the console returns to "Ready".
        return false;
    }
    return true;
}

void MosaicInitiator::CleanUp() {
    ConsoleView& view = console_.ports().view;
    view.SetEnabled("StartBtn", true);
    // InitBtn stays disabled while the dynamics run, matching the refusal in AnalyzeAndInitiate.
    view.SetEnabled("InitBtn", !console_.dynamics().DynamicsRunning);
    view.SetVisible("ProgGauge", false);
    view.SetStatusText(1, console_.texts().Text(90));
    view.SetEnabled("PanicBtn", true);
    view.SetEnabled("TestCinemaBtn", true);
}

}  // namespace tesselux
