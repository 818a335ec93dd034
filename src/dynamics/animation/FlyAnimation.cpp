/*
 * Runs a placement's animation on one photo layer. PhotoFlyIn takes the next photo from the photo
 * list, uses its prefetched preparation and lets FindReplacement pick the target cell; FlightFrame
 * then shrinks and moves the layer along path_ until Land paints the cell picture into the mosaic.
 * PhotoFlyOut picks a placed tile, and FlightOutFrame carries it from its cell back to the centre
 * at start size. PhotoFlyIn or PhotoFlyOut must run before its flight's frames, as it sets layer_
 * and path_; each frame handler returns true when its phase ends. The next photo and tile are
 * prepared ahead on BackgroundWork.
 */
#include "dynamics/animation/FlyAnimation.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "common/BackgroundWork.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/ConsoleLabels.h"
#include "dynamics/live/BoothFiles.h"
#include "dynamics/live/PhotoList.h"
#include "dynamics/live/ReplacementChoice.h"
#include "engine/library/JpegFile.h"
#include "engine/library/SafeWrite.h"
#include "engine/placement/ColourEngines.h"
#include "engine/placement/MosaicBuilder.h"
#include "engine/render/Colour.h"
#include "engine/render/Finishing.h"
#include "engine/render/PictureOps.h"

namespace tesselux {

namespace {

// JPEG quality of the reduced copy that replaces a photo in the library.
constexpr int kReducedCopyQuality = 92;
// "Random" in the list of flying paths.
constexpr int kRandomPath = 3;

// A library tile read for a fly-out: JPEG at the reduction 1200 pixels
// allow, like a fly-in photo.
cv::Mat ReadTile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes) || bytes.empty()) {
        return {};
    }
    // Uses factor 4 or 2 only while the longest side stays at least kLargestPhoto. A 5000-pixel
    // side decodes at 4 (1250), a 3000-pixel side at 2 (1500), and a 2000-pixel side whole.
    int reduction = 1;
    const JpegProbe probe = ProbeJpeg(bytes);
    if (probe.problem.empty()) {
        const int longest = std::max(probe.width, probe.height);
        if ((longest + 3) / 4 >= kLargestPhoto) {
            reduction = 4;
        } else if ((longest + 1) / 2 >= kLargestPhoto) {
            reduction = 2;
        }
    }
    return DecodeUpright(bytes, reduction);
}

// The part of a whole photo's bitmap shown when `done` (0..1) of the way
// from all of it to its crop is behind it.
cv::Rect2d ClosingIn(const cv::Mat& bitmap, const cv::Rect2d& crop, double done) {
    // Interpolates from the whole bitmap at done 0 to the crop at 1. A 400x300 bitmap with crop
    // (50,0,300,300) at done 0.5 shows (25,0,350,300).
    const double width = bitmap.cols;
    const double height = bitmap.rows;
    return {crop.x * done, crop.y * done, width + (crop.width - width) * done,
            height + (crop.height - height) * done};
}

}  // namespace

FlyAnimation::FlyAnimation(Console& console, MosaicState& mosaic, MosaicDisplay& display,
                           PhotoList& photos, BackgroundWork& work, RandomGenerator& random)
    : console_(console),
      mosaic_(mosaic),
      display_(display),
      photos_(photos),
      work_(work),
      random_(random),
      prefetch_(work),
      rebuildAhead_(work) {}

PhotoSettings FlyAnimation::CurrentPhotoSettings(bool boothPhoto) const {
    const ControlValues& values = console_.values();
    PhotoSettings settings;
    settings.ShapeRatio = mosaic_.Plan.Grid.ShapeRatio;
    settings.Start = mosaic_.Start;
    settings.CellWidth = mosaic_.Plan.Grid.CellWidth;
    settings.CellHeight = mosaic_.Plan.Grid.CellHeight;
    // A negative mask choice counts as no frame.
    settings.MaskIndex = std::max(0, values.Integer("MaskBox"));
    settings.FrameBorder = mosaic_.FrameBorder;
    settings.FramedPhoto = console_.bitmaps().FramedPhoto;
    // Corrections apply to booth photos when CorrectBox is ticked, and to every photo when
    // CorrectBox2 is.
    settings.Correct = (values.Flag("CorrectBox") && boothPhoto) || values.Flag("CorrectBox2");
    settings.Corrections = BoothCorrections{
        values.Integer("BrightBar"), values.Integer("ContrastBar"), values.Integer("SaturationBar"),
        values.Integer("RedBar"),    values.Integer("GreenBar"),    values.Integer("BlueBar")};
    settings.ForceGray = values.Flag("CBForceGray");
    settings.WholePhoto = values.Flag("CBWholePhoto");
    settings.BackColour = values.Colour("BackCol") & 0xFFFFFF;
    // These settings key the prefetch: if any compared control changes between request and take,
    // the photo is prepared again.
    return settings;
}

void FlyAnimation::PrepareNextPhoto(std::function<void()> ready) {
    const std::string folder = console_.values().Text("LibraryFolder");
    const bool cellFill = CellFillMode();
    // Cell fill takes any existing file, drawing the mosaic takes any photo, and otherwise only
    // booth photos qualify.
    const auto need = cellFill                                 ? PhotoList::Need::AnyExisting
                      : console_.values().Flag("RBDrawMosaic") ? PhotoList::Need::AnyStyle
                                                               : PhotoList::Need::BoothOnly;
    // Blocks show library tiles: only a booth photo shown between them
    // needs preparing.
    const bool blocks = ClearModeRuns() && !cellFill;
    const auto next = blocks && !BoothPhotoWaits() ? std::nullopt : photos_.PeekNext(folder, need);
    // With nothing to prepare, ready still runs, so a caller waiting on it goes on.
    if (!next || mosaic_.Start.Width <= 0) {
        if (ready) {
            ready();
        }
        return;
    }
    const StringGrid& grid = console_.photoGrid();
    // Booth is judged from row 1, the row TakeNext will report.
    const bool booth = grid.RowCount() > 2 && grid.Cell(3, 1) == "x";
    const int side = BlockSide(console_.values().Integer("RebuildBox"));
    prefetch_.Request(folder + "/" + *next,
                      cellFill ? RebuildPhotoSettings(booth, side) : CurrentPhotoSettings(booth),
                      std::move(ready));
}

void FlyAnimation::SetAlpha(int masterAlpha) {
    masterAlpha_ = masterAlpha;
    // The 0..255 value becomes the layer's 0..1 opacity.
    layer_.alpha = masterAlpha / 255.0;
}

void FlyAnimation::ShowLayer() { display_.SetPhotoLayer(layer_); }

void FlyAnimation::ClearLayer() {
    SetAlpha(0);
    // A black opaque bitmap of the old size, at least 1x1, with alpha 0 so nothing shows.
    layer_.bitmap = cv::Mat(std::max(1, layer_.bitmap.rows), std::max(1, layer_.bitmap.cols),
                            CV_8UC4, cv::Scalar(0, 0, 0, 255));
    layer_.source = cv::Rect2d();
    layer_.opaque = true;
    ShowLayer();
}

void FlyAnimation::HideLayer() {
    layer_.visible = false;
    SetAlpha(0);
    ShowLayer();
}

void FlyAnimation::ChoosePath(bool drawWobble) {
    const int box = console_.values().Integer("FlyBox");
    // FlyBox 0 to 2 fixes the path; Random (3) or any other value draws the kind with
    // random_.Random(3).
    const int kind = box >= 0 && box < kRandomPath ? box : random_.Random(3);
    path_.Kind = static_cast<PathKind>(kind);
    // Wobble signs are drawn only on request; otherwise the last drawn ones stay.
    if (drawWobble) {
        path_.WobbleSignX = random_.Random(100) <= 50 ? 1 : -1;
        path_.WobbleSignY = random_.Random(100) <= 50 ? 1 : -1;
    }
    path_.SlowStart = console_.values().Flag("CBSlow");
}

bool FlyAnimation::PhotoFlyIn() {
    Console& c = console_;
    const ControlValues& values = c.values();
    preparingPhoto_ = true;
    rebuilding_ = false;
    // The layer is hidden before the list is touched, so when no photo is found nothing is left on
    // show.
    SetAlpha(0);
    layer_.visible = false;
    ShowLayer();
    // The counter moves even when no photo is found.
    ++c.dynamics().PlacementCounter;

    const std::string folder = values.Text("LibraryFolder");
    const auto need =
        values.Flag("RBDrawMosaic") ? PhotoList::Need::AnyStyle : PhotoList::Need::BoothOnly;
    // TakeNext moves row 1 to the end of the list and counts one use of it.
    const auto taken = photos_.TakeNext(folder, need);
    if (!taken) {
        return false;
    }
    c.log().LogEvent(c.texts().Text(112) + ": " + taken->row1File);
    c.dynamics().BoothPhotoShown = taken->booth;

    const std::string path = folder + "/" + taken->photoFile;
    // This is a hit when PrepareNextPhoto asked for this path with the same settings; otherwise
    // the photo is prepared here.
    PreparedPhoto prepared = prefetch_.Take(path, CurrentPhotoSettings(taken->booth));
    if (!prepared.Problem.empty()) {
        // A problem is logged, but the step goes on with whatever layer remains.
        c.log().LogEvent("Warning: " + prepared.Problem);
    }
    // An export draws the photo from its full-size original when one is kept.
    std::string keptFile;
    // The landing record takes correction and grey from the settings as they stand after Take.
    const PhotoSettings landingSettings = CurrentPhotoSettings(taken->booth);
    if (prepared.Layer.empty()) {
        // The reader still holds the last photo it read: that one flies again.
        if (photo_.Layer.empty()) {
            return false;
        }
    } else {
        // photo_ now owns the new preparation and keeps it for the next round, in case the next
        // photo cannot be read.
        photo_ = std::move(prepared);
        // Only a reduced photo, with SWCopyBooth on and a keptOriginal callback set, asks for the
        // original; an empty answer leaves the library file alone.
        const std::string original = photo_.WasReduced && values.Flag("SWCopyBooth") && keptOriginal
                                         ? keptOriginal(taken->photoFile)
                                         : std::string();
        keptFile = original;
        if (!original.empty()) {
            // The reduced copy replaces the photo in the library only while
            // this photo's own full-size original stands in the copy folder;
            // else the library keeps the full size. It is written through a
            // checked temporary file, in the format its name says.
            auto problem = std::make_shared<std::string>();
            // The problem string is shared, so the completion that logs it sees what the worker
            // wrote.
            work_.Run(
                [path, original, reduced = photo_.Reduced, problem] {
                    *problem =
                        WriteReducedOverOriginal(path, original, reduced, kReducedCopyQuality);
                },
                [this, problem] {
                    if (!problem->empty()) {
                        console_.log().LogEvent("Warning: " + *problem);
                    }
                });
        }
    }
    landing_ = LandedPlacement{};
    // When the read failed and the last photo flies again, the record names that photo's path.
    landing_.Files = {keptFile.empty() ? photo_.Path : keptFile};
    landing_.Corrected = landingSettings.Correct;
    landing_.Gray = landingSettings.ForceGray;
    c.ports().view.SetStatusText(
        1, " " + std::to_string(c.dynamics().PlacementCounter) + ". " + taken->photoFile);

    const StartTile start = mosaic_.Start;
    const CellGrid& grid = mosaic_.Plan.Grid;
    layer_.bitmap = photo_.Layer;
    layer_.source = cv::Rect2d();
    layer_.opaque = true;
    ++layer_.revision;
    // The layer is centred at start size: a 1600x1200 mosaic with a 400x300 start gives (600,
    // 450).
    layer_.rect = cv::Rect2d((grid.MosaicWidth - start.Width) / 2.0,
                             (grid.MosaicHeight - start.Height) / 2.0, start.Width, start.Height);
    layer_.visible = true;
    path_.StartX = Round(layer_.rect.x);
    path_.StartY = Round(layer_.rect.y);

    UpdateLabels(values, c.texts(), c.ports().view);
    // LastFile is now row 1's name, which TakeNext moved to the end.
    const Replacement target = FindReplacement(photo_.Colours, mosaic_, values.Integer("RelaxBar"),
                                               folder + "/" + photos_.LastFile(), random_);
    path_.TargetX = target.TargetX;
    path_.TargetY = target.TargetY;
    ChoosePath(true);
    // The counter moves when the photo lands; in clear mode it keeps showing
    // the pass's progress.
    landingCount_.reset();
    if (ClearModeRuns()) {
        boothPhotoLast_ = true;
        ++boothPhotosBetweenBlocks_;
    } else {
        landingCount_ = CountLabel{kReplacedKey, target.Replaced, target.Cells};
    }
    ShowLayer();
    preparingPhoto_ = false;
    // Preparing the next photo starts only once this one is set up and preparingPhoto_ is cleared.
    PrepareNextPhoto();
    PrepareNextFlyOut();
    return true;
}

bool FlyAnimation::FadeInFrame(std::int64_t elapsedMs) { return BlendFrame(elapsedMs, false); }

bool FlyAnimation::FlightFrame(std::int64_t elapsedMs) {
    const CellGrid& grid = mosaic_.Plan.Grid;
    const StartTile start = mosaic_.Start;
    // A rebuild lands as a block of side x side cells.
    const int side = rebuilding_ ? landingSide_ : 1;
    const int cellWidth = side * grid.CellWidth;
    const int cellHeight = side * grid.CellHeight;
    // FlyBar counts half-seconds: 4 gives 2000 ms, and 0 gives a duration of 0, so the first frame
    // lands.
    const double duration = console_.values().Integer("FlyBar") * 500.0;
    const float t = static_cast<float>(elapsedMs / duration);
    const int width = FlightSize(cellWidth, start.Width, t);
    const int height = FlightSize(cellHeight, start.Height, t);
    // Lands when the size passes below the cell size or the time is up, whichever comes first.
    if (width < cellWidth || height < cellHeight || elapsedMs >= duration) {
        Land();
        return true;
    }
    const FlightPoint corner = FlightPosition(static_cast<double>(elapsedMs), duration, path_);
    layer_.rect = cv::Rect2d(corner.x, corner.y, width, height);
    if (!rebuilding_ && !photo_.LandingCrop.empty() && !layer_.bitmap.empty()) {
        // A whole photo closes in on its crop as it shrinks, so it lands
        // showing what the cell shows.
        layer_.source = ClosingIn(layer_.bitmap, photo_.LandingCrop, CropProgress(t));
    }
    ShowLayer();
    // The gauge runs in tenths of a second.
    console_.ports().view.SetGaugePosition("FlyProg", Round(elapsedMs / 100.0));
    return false;
}

void FlyAnimation::Land() {
    HideLayer();
    if (landingCount_) {
        ShowCount(*landingCount_);
    }
    if (rebuilding_) {
        // The block takes the colour pass whatever the colour settings, so
        // transparency reaches it too.
        PaintIntoMosaic(landingBlock_.clone(), true);
    } else {
        PaintIntoMosaic(photo_.CellPhoto.clone(), false);
        const CellGrid& grid = mosaic_.Plan.Grid;
        if (photoLanded && grid.CellWidth > 0 && grid.CellHeight > 0) {
            // The cell is the target pixel over the cell size: TargetX 120 with 40-pixel cells is
            // column 3.
            photoLanded(photo_.Path, path_.TargetX / grid.CellWidth, path_.TargetY / grid.CellHeight);
        }
    }
}

void FlyAnimation::PaintIntoMosaic(cv::Mat picture, bool alwaysTint) {
    const ControlValues& values = console_.values();
    if (picture.empty() || mosaic_.Mosaic.empty()) {
        return;
    }
    TintSettings tint;
    bool tinted = false;
    // The tint settings are filled when asked for or when either bar is above 0; they take effect
    // only when both the source mask and the blurred source exist.
    if (alwaysTint || values.Integer("BlendBar2") > 0 || values.Integer("ColBar2") > 0) {
        tint.Colorize = values.Integer("ColBar2");
        tint.Original = values.Integer("BlendBar2");
        tint.Transparency = std::max(0, values.Integer("TransparentBox"));
        tint.BackColour = values.Colour("BackCol") & 0xFFFFFF;
        const WorkingBitmaps& bitmaps = console_.bitmaps();
        if (!bitmaps.SourceMask.empty() && !bitmaps.BlurredSource.empty()) {
            TintTile(picture, path_.TargetX, path_.TargetY, bitmaps.SourceMask,
                     bitmaps.BlurredSource, tint);
            tinted = true;
        }
    }
    const cv::Rect wanted(path_.TargetX, path_.TargetY, picture.cols, picture.rows);
    const cv::Rect target = wanted & cv::Rect(0, 0, mosaic_.Mosaic.cols, mosaic_.Mosaic.rows);
    if (target.empty()) {
        return;
    }
    // Only the part inside the mosaic is copied: wanted (-10,0,40,30) gives target (0,0,30,30),
    // read from the picture at (10,0).
    picture(target - wanted.tl()).copyTo(mosaic_.Mosaic(target));
    display_.MosaicChanged(target);
    if (observer_ && !landing_.Files.empty()) {
        const CellGrid& grid = mosaic_.Plan.Grid;
        // max(1, ...) keeps a zero cell size from dividing by zero.
        landing_.Column = path_.TargetX / std::max(1, grid.CellWidth);
        landing_.Row = path_.TargetY / std::max(1, grid.CellHeight);
        landing_.Side = rebuilding_ ? landingSide_ : 1;
        landing_.Tinted = tinted;
        landing_.Tint = tint;
        // The record shares the mosaic's buffer only for the call; release drops that reference
        // afterwards.
        landing_.Mosaic = mosaic_.Mosaic;
        observer_->Landed(landing_);
        landing_.Mosaic.release();
    }
}

FlyOutPixels PrepareFlyOutTile(const std::string& tile, const PhotoSettings& settings) {
    FlyOutPixels pixels;
    // An unreadable tile gives empty pixels, which PhotoFlyOut treats as a failure.
    cv::Mat picture = ReadTile(tile);
    if (picture.empty()) {
        return pixels;
    }
    if (settings.Correct) {
        ApplyBoothCorrections(picture, settings.Corrections);
    }
    if (settings.WholePhoto) {
        // Whole on the background, flying out of its crop.
        const cv::Mat shown = WholeAtStartSize(picture, settings, pixels.LandingCrop);
        pixels.Layer = LayerBitmap(shown);
        pixels.Framed = pixels.Layer;
        const double scale = static_cast<double>(pixels.Layer.cols) / shown.cols;
        const cv::Rect2d& crop = pixels.LandingCrop;
        pixels.LandingCrop =
            cv::Rect2d(crop.x * scale, crop.y * scale, crop.width * scale, crop.height * scale);
        return pixels;
    }
    const StartTile start = settings.Start;
    CropToRatio(picture, settings.ShapeRatio);
    Resample(picture, start.Width, start.Height, ResampleKind::Linear);
    picture = To24Bit(picture);
    cv::Mat framed = picture;
    const int border = settings.FrameBorder;
    // With a start-size frame, the photo's inside from border + 1 is pasted into a copy of the
    // frame at the same place.
    if (settings.MaskIndex > 0 && settings.FramedPhoto.size() == picture.size()) {
        framed = To24Bit(settings.FramedPhoto);
        const cv::Rect inner = cv::Rect(border + 1, border + 1, start.Width - 2 * border - 2,
                                        start.Height - 2 * border - 2) &
                               cv::Rect(0, 0, framed.cols, framed.rows);
        if (!inner.empty()) {
            picture(inner).copyTo(framed(inner));
        }
    }
    // Like LayerBitmap, but converted with To32Bit.
    const auto forLayer = [](cv::Mat bitmap) {
        const double fit =
            static_cast<double>(kLargestLayerSide) / std::max(bitmap.cols, bitmap.rows);
        if (fit < 1.0) {
            Resample(bitmap, std::max(1, Round(bitmap.cols * fit)),
                     std::max(1, Round(bitmap.rows * fit)), ResampleKind::Linear);
        }
        return To32Bit(bitmap);
    };
    pixels.Layer = forLayer(picture);
    pixels.Framed = forLayer(framed);
    return pixels;
}

// A fly-out tile drawn ahead and prepared on a worker.
struct FlyAnimation::FlyOutAhead {
    int entry = 0;
    std::string tile;
    // Compared by buffer address with the mosaic at fly-out time, so a mosaic replaced meanwhile
    // voids the tile.
    const void* mosaic = nullptr;  // the mosaic it was drawn from
    PhotoSettings settings;
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    FlyOutPixels pixels;
};

bool FlyAnimation::CanFlyOut(int m) const {
    // Entry 0 is never used: valid entries run from 1 to size - 1.
    if (m < 1 || m >= static_cast<int>(mosaic_.PlacedTiles.size())) {
        return false;
    }
    const TPlaced& entry = mosaic_.PlacedTiles[static_cast<size_t>(m)];
    std::error_code error;
    // The entry's cell must be visible and its tile file still present.
    return entry.Index >= 1 && entry.Index < static_cast<int>(mosaic_.Plan.CellVisible.size()) &&
           mosaic_.Plan.CellVisible[static_cast<size_t>(entry.Index)] != 0 && !entry.Tile.empty() &&
           std::filesystem::is_regular_file(entry.Tile, error);
}

int FlyAnimation::DrawFlyOutEntry() {
    const int cells = mosaic_.Plan.Grid.CellCount();
    // Random draws first, as the show always did; when they keep missing,
    // one sweep from a random entry finds any tile that can fly, or none.
    for (int attempt = 0; attempt < cells; ++attempt) {
        if (const int m = random_.Random(cells) + 1; CanFlyOut(m)) {
            return m;
        }
    }
    // Each entry from 1 to cells is tried once from a random start: with cells 5 and first 3, the
    // order is 4, 5, 1, 2, 3. With no cells, both loops are skipped and 0 comes back.
    for (int step = 0, first = random_.Random(std::max(1, cells)); step < cells; ++step) {
        if (const int m = (first + step) % cells + 1; CanFlyOut(m)) {
            return m;
        }
    }
    return 0;
}

void FlyAnimation::PrepareNextFlyOut() {
    const ControlValues& values = console_.values();
    // The previous tile drawn ahead is dropped first, so when fly-outs are switched off none is
    // left.
    flyOutAhead_.reset();
    if (!values.Flag("CBInvert") || !values.Flag("RBDrawMosaic") || mosaic_.Start.Width <= 0) {
        return;
    }
    const int m = DrawFlyOutEntry();
    if (m == 0) {
        return;
    }
    auto ahead = std::make_shared<FlyOutAhead>();
    ahead->entry = m;
    ahead->tile = mosaic_.PlacedTiles[static_cast<size_t>(m)].Tile;
    ahead->mosaic = mosaic_.Mosaic.data;
    const StringGrid& rows = console_.photoGrid();
    // The booth flag is read from row 1, as PhotoFlyOut does.
    ahead->settings = CurrentPhotoSettings(rows.RowCount() > 2 && rows.Cell(3, 1) == "x");
    flyOutAhead_ = ahead;
    work_.Run(
        [ahead] {
            FlyOutPixels pixels;
            // Done even when preparing fails, so a fly-out that waits for
            // it goes on (without the tile) instead of waiting for ever.
            const auto finish = [&] {
                const std::lock_guard lock(ahead->mutex);
                ahead->pixels = std::move(pixels);
                ahead->done = true;
                ahead->ready.notify_all();
            };
            try {
                pixels = PrepareFlyOutTile(ahead->tile, ahead->settings);
            } catch (...) {
                finish();
                throw;
            }
            finish();
        },
        {});
}

bool FlyAnimation::PhotoFlyOut() {
    Console& c = console_;
    const ControlValues& values = c.values();
    ++c.dynamics().PlacementCounter;
    // A fly-out starts fully opaque, with no bitmap until the tile is ready.
    SetAlpha(255);
    layer_.bitmap = cv::Mat();

    const CellGrid& grid = mosaic_.Plan.Grid;
    std::shared_ptr<FlyOutAhead> ahead = std::exchange(flyOutAhead_, nullptr);
    // The tile drawn ahead serves only if the mosaic buffer is the same, its entry can still fly,
    // and the entry still holds that tile.
    const bool drawnAhead =
        ahead && ahead->mosaic == mosaic_.Mosaic.data && CanFlyOut(ahead->entry) &&
        mosaic_.PlacedTiles[static_cast<size_t>(ahead->entry)].Tile == ahead->tile;
    const int chosen = drawnAhead ? ahead->entry : DrawFlyOutEntry();
    if (chosen == 0) {
        return false;
    }
    const TPlaced& entry = mosaic_.PlacedTiles[static_cast<size_t>(chosen)];
    const std::string name = std::filesystem::path(entry.Tile).filename().string();
    // The use is counted only if the name is in the photo list.
    photos_.CountUse(name);
    c.log().LogEvent(c.texts().Text(112) + ": " + name);
    const StringGrid& rows = c.photoGrid();
    c.dynamics().BoothPhotoShown = rows.RowCount() > 2 && rows.Cell(3, 1) == "x";
    const PhotoSettings settings = CurrentPhotoSettings(c.dynamics().BoothPhotoShown);
    FlyOutPixels pixels;
    if (drawnAhead) {
        std::unique_lock lock(ahead->mutex);
        ahead->ready.wait(lock, [&] { return ahead->done; });
        // A settings change while the tile was prepared discards the result, and the tile is
        // prepared again here.
        if (ahead->settings.SameAs(settings)) {
            pixels = std::move(ahead->pixels);
            ++flyOutsPreparedAhead_;
        }
    }
    if (pixels.Layer.empty()) {
        pixels = PrepareFlyOutTile(entry.Tile, settings);
    }
    // The counter has moved already; an unreadable tile ends the fly-out.
    if (pixels.Layer.empty()) {
        return false;
    }
    c.ports().view.SetStatusText(1,
                                 " " + std::to_string(c.dynamics().PlacementCounter) + ". " + name);
    path_.TargetX = grid.ColumnOf(entry.Index) * grid.CellWidth;
    path_.TargetY = grid.RowOf(entry.Index) * grid.CellHeight;
    const StartTile start = mosaic_.Start;
    layer_.bitmap = pixels.Layer;
    layer_.source = pixels.LandingCrop;  // empty: the layer is the crop already
    layer_.opaque = true;
    flyOutFramed_ = pixels.Framed;
    flyOutCrop_ = pixels.LandingCrop;
    ++layer_.revision;
    // The layer starts on the cell at cell size, and path_ points from the centre; FlightOutFrame
    // walks that path backwards.
    layer_.rect = cv::Rect2d(path_.TargetX, path_.TargetY, grid.CellWidth, grid.CellHeight);
    path_.StartX = Round((grid.MosaicWidth - start.Width) / 2.0);
    path_.StartY = Round((grid.MosaicHeight - start.Height) / 2.0);
    ChoosePath(true);
    UpdateLabels(values, c.texts(), c.ports().view);
    layer_.visible = true;
    ShowLayer();
    PrepareNextFlyOut();
    return true;
}

bool FlyAnimation::FlightOutFrame(std::int64_t elapsedMs) {
    const CellGrid& grid = mosaic_.Plan.Grid;
    const StartTile start = mosaic_.Start;
    const double duration = console_.values().Integer("FlyBar") * 500.0;
    const double remaining = std::max(0.0, duration - static_cast<double>(elapsedMs));
    // t runs from 1 down to 0, so size and position replay the fly-in backwards, from the cell to
    // the centre.
    const float t = static_cast<float>(remaining / duration);
    const int width = FlightSize(grid.CellWidth, start.Width, t);
    const int height = FlightSize(grid.CellHeight, start.Height, t);
    const FlightPoint corner = FlightPosition(remaining, duration, path_);
    // Once the size would pass start size or the time is up, the framed picture is shown at start
    // size and the flight ends.
    if (width <= start.Width && height <= start.Height && remaining > 0) {
        layer_.rect = cv::Rect2d(corner.x, corner.y, width, height);
        if (!flyOutCrop_.empty()) {
            // The way in, backwards: from the crop out to the whole photo.
            layer_.source = ClosingIn(layer_.bitmap, flyOutCrop_, CropProgress(t));
        }
        ShowLayer();
        console_.ports().view.SetGaugePosition("FlyProg", Round(remaining / 100.0));
        return false;
    }
    layer_.bitmap = flyOutFramed_;
    layer_.source = cv::Rect2d();
    ++layer_.revision;
    layer_.rect = cv::Rect2d(corner.x, corner.y, start.Width, start.Height);
    ShowLayer();
    return true;
}

bool FlyAnimation::FadeOutFrame(std::int64_t elapsedMs) { return BlendFrame(elapsedMs, true); }

bool FlyAnimation::BlendFrame(std::int64_t elapsedMs, bool fadingOut) {
    const int blend = console_.values().Integer("BlendBar");
    // The gauge counts 50 ms steps. BlendBar 2 gives 1000 ms and a gauge of 0 to 20; at 250 ms the
    // position is 5 and alpha is 64.
    const int maximum = blend * 10;
    const double steps = elapsedMs / 50.0;
    const int position = std::clamp(Round(fadingOut ? maximum - steps : steps), 0, maximum);
    console_.ports().view.SetGaugePosition("BlendProg", position);
    // At the full time, alpha is set to its end value: 0 when fading out, 255 when fading in.
    if (elapsedMs >= static_cast<std::int64_t>(blend) * 500) {
        SetAlpha(fadingOut ? 0 : 255);
        ShowLayer();
        return true;
    }
    // The photo changes in steps of 1/20 second; a frame between two steps
    // repaints nothing.
    const int alpha = maximum > 0 ? Round(position * 255.0 / maximum) : 255;
    if (alpha != masterAlpha_) {
        SetAlpha(alpha);
        ShowLayer();
    }
    return false;
}

}  // namespace tesselux
