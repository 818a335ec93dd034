/*
 * Animates photos over the mosaic. A fly-in takes the next photo from the list, shows it centred
 * at the start size and flies it into the cell that FindReplacement chooses. A fly-out lifts a
 * placed library tile and flies it back to the centre. A rebuild on a cleared canvas flies single
 * cells or blocks of cells into place. Each Photo... method sets up the shared layer_, path_ and
 * target; the caller then drives the matching ...Frame method with the elapsed milliseconds until
 * it returns true. The next photo, fly-out tile and rebuild block are prepared on workers while
 * the current one is shown.
 */
#include "dynamics/FlyAnimation.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <memory>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "common/BackgroundWork.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "dynamics/BoothFiles.h"
#include "dynamics/Console.h"
#include "dynamics/ConsoleLabels.h"
#include "dynamics/PhotoList.h"
#include "dynamics/ReplacementChoice.h"
#include "engine/Colour.h"
#include "engine/ColourEngines.h"
#include "engine/Finishing.h"
#include "engine/JpegFile.h"
#include "engine/MosaicBuilder.h"
#include "engine/PictureOps.h"
#include "engine/SafeWrite.h"

namespace tesselux {

namespace {

// These are the JPEG qualities handed to the writers for the reduced library copy and for pass
// snapshots.
constexpr int kReducedCopyQuality = 92;
constexpr int kSnapshotQuality = 92;
// "Apply transparency at start" in TransparentBox.
constexpr int kTransparencyAtStart = 1;
// "Random" in the list of flying paths.
constexpr int kRandomPath = 3;

// A library tile read for a fly-out: JPEG at the reduction 1200 pixels
// allow, like a fly-in photo.
cv::Mat ReadTile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes) || bytes.empty()) {
        return {};
    }
    int flags = cv::IMREAD_COLOR;
    const JpegProbe probe = ProbeJpeg(bytes);
    if (probe.problem.empty()) {
        const int longest = std::max(probe.width, probe.height);
        // The strongest reduction is chosen that still leaves the longest side at kLargestPhoto or
        // more. For example, a 5000-pixel side gives 1250 at a quarter, and the quarter is used if
        // that still reaches the limit. Pictures that are not JPEG, or that ProbeJpeg rejects,
        // decode at full size.
        if ((longest + 3) / 4 >= kLargestPhoto) {
            flags = cv::IMREAD_REDUCED_COLOR_4;
        } else if ((longest + 1) / 2 >= kLargestPhoto) {
            flags = cv::IMREAD_REDUCED_COLOR_2;
        }
    }
    try {
        return cv::imdecode(bytes, flags);
    } catch (const cv::Exception&) {
        return {};
    }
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

// Takes a snapshot of the mosaic plan and controls that decides how a photo is prepared.
// Corrections apply to booth photos with CorrectBox, or to any photo with CorrectBox2. A negative
// mask choice counts as 0.
PhotoSettings FlyAnimation::CurrentPhotoSettings(bool boothPhoto) const {
    const ControlValues& values = console_.values();
    PhotoSettings settings;
    settings.ShapeRatio = mosaic_.Plan.Grid.ShapeRatio;
    settings.Start = mosaic_.Start;
    settings.CellWidth = mosaic_.Plan.Grid.CellWidth;
    settings.CellHeight = mosaic_.Plan.Grid.CellHeight;
    settings.MaskIndex = std::max(0, values.Integer("MaskBox"));
    settings.FrameBorder = mosaic_.FrameBorder;
    settings.FramedPhoto = console_.bitmaps().FramedPhoto;
    settings.Correct = (values.Flag("CorrectBox") && boothPhoto) || values.Flag("CorrectBox2");
    settings.Corrections = BoothCorrections{values.Integer("BrightBar"), values.Integer("ContrastBar"),
                                            values.Integer("SaturationBar"), values.Integer("RedBar"),
                                            values.Integer("GreenBar"), values.Integer("BlueBar")};
    settings.ForceGray = values.Flag("CBForceGray");
    return settings;
}

// The kind of photo needed is read from the mode: cell fill takes any existing file, while the
// plain show takes any style or booth photos only. PeekNext leaves the list unchanged. When
// nothing can be prepared, `ready` still runs at once so that a waiting caller goes on.
void FlyAnimation::PrepareNextPhoto(std::function<void()> ready) {
    const std::string folder = console_.values().Text("LibraryFolder");
    const bool cellFill = CellFillMode();
    const auto need = cellFill                                 ? PhotoList::Need::AnyExisting
                      : console_.values().Flag("RBDrawMosaic") ? PhotoList::Need::AnyStyle
                                                               : PhotoList::Need::BoothOnly;
    const auto next = photos_.PeekNext(folder, need);
    if (!next || mosaic_.Start.Width <= 0) {
        if (ready) {
            ready();
        }
        return;
    }
    const StringGrid& grid = console_.photoGrid();
    // The booth flag comes from the text "x" in cell (3, 1) of the photo grid; that cell is read
    // only when the grid has more than two rows.
    const bool booth = grid.RowCount() > 2 && grid.Cell(3, 1) == "x";
    const int side = BlockSide(console_.values().Integer("RebuildBox"));
    prefetch_.Request(folder + "/" + *next,
                      cellFill ? RebuildPhotoSettings(booth, side) : CurrentPhotoSettings(booth),
                      std::move(ready));
}

void FlyAnimation::SetAlpha(int masterAlpha) {
    masterAlpha_ = masterAlpha;
    // The 0 to 255 master value becomes the layer's 0 to 1 opacity; 128 gives about 0.502.
    layer_.alpha = masterAlpha / 255.0;
}

void FlyAnimation::ShowLayer() { display_.SetPhotoLayer(layer_); }

void FlyAnimation::ClearLayer() {
    SetAlpha(0);
    // The bitmap keeps its size, but never less than 1x1, and is filled opaque black; with alpha 0
    // it shows nothing.
    layer_.bitmap = cv::Mat(std::max(1, layer_.bitmap.rows), std::max(1, layer_.bitmap.cols), CV_8UC4,
                            cv::Scalar(0, 0, 0, 255));
    layer_.opaque = true;
    ShowLayer();
}

void FlyAnimation::ChoosePath(bool drawWobble) {
    const int box = console_.values().Integer("FlyBox");
    // A FlyBox choice of 0, 1 or 2 picks the path directly; the Random entry and any value out of
    // range draw a kind from random_.Random(3).
    const int kind = box >= 0 && box < kRandomPath ? box : random_.Random(3);
    path_.Kind = static_cast<PathKind>(kind);
    if (drawWobble) {
        // Each axis gets its own wobble sign, +1 when Random(100) gives 50 or less and -1
        // otherwise.
        path_.WobbleSignX = random_.Random(100) <= 50 ? 1 : -1;
        path_.WobbleSignY = random_.Random(100) <= 50 ? 1 : -1;
    }
    path_.SlowStart = console_.values().Flag("CBSlow");
}

bool FlyAnimation::PhotoFlyIn() {
    Console& c = console_;
    const ControlValues& values = c.values();
    // preparingPhoto_ stays true until the photo is set up; a return on failure leaves it set.
    preparingPhoto_ = true;
    rebuilding_ = false;
    SetAlpha(0);
    layer_.visible = false;
    ShowLayer();
    // The placement counter goes up before the list is read, so an empty list still advances it.
    ++c.dynamics().PlacementCounter;

    const std::string folder = values.Text("LibraryFolder");
    const auto need =
        values.Flag("RBDrawMosaic") ? PhotoList::Need::AnyStyle : PhotoList::Need::BoothOnly;
    const auto taken = photos_.TakeNext(folder, need);
    if (!taken) {
        return false;
    }
    c.log().LogEvent(c.texts().Text(112) + ": " + taken->row1File);
    c.dynamics().BoothPhotoShown = taken->booth;

    const std::string path = folder + "/" + taken->photoFile;
    // A failed read gives an empty layer and a Problem text, which is logged before the code
    // decides whether to fly the last photo again.
    PreparedPhoto prepared = prefetch_.Take(path, CurrentPhotoSettings(taken->booth));
    if (!prepared.Problem.empty()) {
        c.log().LogEvent("Warning: " + prepared.Problem);
    }
    if (prepared.Layer.empty()) {
        // The reader still holds the last photo it read: that one flies again.
        if (photo_.Layer.empty()) {
            return false;
        }
    } else {
        photo_ = std::move(prepared);
        // The reduced copy is written only when all of these hold: the photo was reduced,
        // SWCopyBooth is on, a keptOriginal callback is set, and that callback names an original
        // for this file.
        const std::string original = photo_.WasReduced && values.Flag("SWCopyBooth") && keptOriginal
                                         ? keptOriginal(taken->photoFile)
                                         : std::string();
        if (!original.empty()) {
            // The reduced copy replaces the photo in the library only while
            // this photo's own full-size original stands in the copy folder;
            // else the library keeps the full size. It is written through a
            // checked temporary file, in the format its name says.
            auto problem = std::make_shared<std::string>();
            // The shared string carries the worker's result to the completion callback on the
            // other side, which only logs it.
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
    c.ports().view.SetStatusText(
        1, " " + std::to_string(c.dynamics().PlacementCounter) + ". " + taken->photoFile);

    const StartTile start = mosaic_.Start;
    const CellGrid& grid = mosaic_.Plan.Grid;
    layer_.bitmap = photo_.Layer;
    layer_.opaque = true;
    ++layer_.revision;
    layer_.rect = cv::Rect2d((grid.MosaicWidth - start.Width) / 2.0, (grid.MosaicHeight - start.Height) / 2.0,
                             start.Width, start.Height);
    layer_.visible = true;
    path_.StartX = Round(layer_.rect.x);
    path_.StartY = Round(layer_.rect.y);

    UpdateLabels(values, c.texts(), c.ports().view);
    // The replacement target is chosen from the photo's colours; RelaxBar and the file last taken
    // from the list are passed in.
    const Replacement target = FindReplacement(photo_.Colours, mosaic_, values.Integer("RelaxBar"),
                                               folder + "/" + photos_.LastFile(), random_);
    path_.TargetX = target.TargetX;
    path_.TargetY = target.TargetY;
    ChoosePath(true);
    c.ports().view.SetText("ReplaceLbl", ReplacedLabel(target));
    ShowLayer();
    preparingPhoto_ = false;
    // Preparation is requested only after the current photo has been taken, so PeekNext sees the
    // one that follows it.
    PrepareNextPhoto();
    PrepareNextFlyOut();
    return true;
}

bool FlyAnimation::FadeInFrame(std::int64_t elapsedMs) {
    return BlendFrame(elapsedMs, false);
}

bool FlyAnimation::FlightFrame(std::int64_t elapsedMs) {
    const CellGrid& grid = mosaic_.Plan.Grid;
    const StartTile start = mosaic_.Start;
    // A rebuild lands as a block of side x side cells.
    const int side = rebuilding_ ? landingSide_ : 1;
    const int cellWidth = side * grid.CellWidth;
    const int cellHeight = side * grid.CellHeight;
    // A FlyBar value of 4 gives 2000 ms; at 500 ms elapsed, t is 0.25.
    const double duration = console_.values().Integer("FlyBar") * 500.0;
    const float t = static_cast<float>(elapsedMs / duration);
    const int width = FlightSize(cellWidth, start.Width, t);
    const int height = FlightSize(cellHeight, start.Height, t);
    // The flight lands once the shrinking size drops below the target cell size, or once the
    // duration has passed, whichever comes first.
    if (width < cellWidth || height < cellHeight || elapsedMs >= duration) {
        Land();
        return true;
    }
    const FlightPoint corner = FlightPosition(static_cast<double>(elapsedMs), duration, path_);
    layer_.rect = cv::Rect2d(corner.x, corner.y, width, height);
    ShowLayer();
    // The gauge counts tenths of a second, so 1500 ms elapsed shows 15.
    console_.ports().view.SetGaugePosition("FlyProg", Round(elapsedMs / 100.0));
    return false;
}

void FlyAnimation::Land() {
    // The layer is hidden before painting so the flying picture and the landed one are never shown
    // together.
    layer_.visible = false;
    SetAlpha(0);
    ShowLayer();
    if (rebuilding_) {
        // The block takes the colour pass whatever the colour settings, so
        // transparency reaches it too.
        PaintIntoMosaic(landingBlock_.clone(), true);
    } else {
        // A clone is painted so the mosaic does not share pixels with photo_, which can fly again.
        PaintIntoMosaic(photo_.CellPhoto.clone(), false);
    }
}

void FlyAnimation::PaintIntoMosaic(cv::Mat picture, bool alwaysTint) {
    const ControlValues& values = console_.values();
    if (picture.empty() || mosaic_.Mosaic.empty()) {
        return;
    }
    // Tinting needs both the source mask and the blurred source; without them the picture is
    // copied untinted even when alwaysTint is set.
    if (alwaysTint || values.Integer("BlendBar2") > 0 || values.Integer("ColBar2") > 0) {
        TintSettings tint;
        tint.Colorize = values.Integer("ColBar2");
        tint.Original = values.Integer("BlendBar2");
        tint.Transparency = std::max(0, values.Integer("TransparentBox"));
        tint.BackColour = values.Colour("BackCol") & 0xFFFFFF;
        const WorkingBitmaps& bitmaps = console_.bitmaps();
        if (!bitmaps.SourceMask.empty() && !bitmaps.BlurredSource.empty()) {
            TintTile(picture, path_.TargetX, path_.TargetY, bitmaps.SourceMask,
                     bitmaps.BlurredSource, tint);
        }
    }
    const cv::Rect wanted(path_.TargetX, path_.TargetY, picture.cols, picture.rows);
    // The picture is clipped to the mosaic. A 50x50 picture at (980, 0) in a mosaic 1000 wide
    // gives target (980, 0, 20, 50), read from (0, 0, 20, 50) of the picture. Only that rectangle
    // is reported to the display.
    const cv::Rect target = wanted & cv::Rect(0, 0, mosaic_.Mosaic.cols, mosaic_.Mosaic.rows);
    if (target.empty()) {
        return;
    }
    picture(target - wanted.tl()).copyTo(mosaic_.Mosaic(target));
    display_.MosaicChanged(target);
}

// This is a free function, so it runs on a worker without touching FlyAnimation. The steps are:
// correct, crop to the shape ratio, resample to the start size, then build a framed variant.
FlyOutPixels PrepareFlyOutTile(const std::string& tile, const PhotoSettings& settings) {
    FlyOutPixels pixels;
    cv::Mat picture = ReadTile(tile);
    if (picture.empty()) {
        return pixels;
    }
    if (settings.Correct) {
        ApplyBoothCorrections(picture, settings.Corrections);
    }
    const StartTile start = settings.Start;
    CropToRatio(picture, settings.ShapeRatio);
    Resample(picture, start.Width, start.Height, ResampleKind::Linear);
    picture = To24Bit(picture);
    cv::Mat framed = picture;
    const int border = settings.FrameBorder;
    // The frame is used only when a mask is chosen and FramedPhoto matches the resampled size. The
    // photo fills the frame's inside, inset by border + 1; a 200x200 start with a border of 5
    // gives (6, 6, 188, 188).
    if (settings.MaskIndex > 0 && settings.FramedPhoto.size() == picture.size()) {
        framed = To24Bit(settings.FramedPhoto);
        const cv::Rect inner = cv::Rect(border + 1, border + 1, start.Width - 2 * border - 2,
                                        start.Height - 2 * border - 2) &
                               cv::Rect(0, 0, framed.cols, framed.rows);
        if (!inner.empty()) {
            picture(inner).copyTo(framed(inner));
        }
    }
    const auto forLayer = [](cv::Mat bitmap) {
        // Only a picture longer than kLargestLayerSide is shrunk, keeping its aspect and at least
        // one pixel per side. Both layers end up 32-bit.
        const double fit = static_cast<double>(kLargestLayerSide) / std::max(bitmap.cols, bitmap.rows);
        if (fit < 1.0) {
            Resample(bitmap, std::max(1, Round(bitmap.cols * fit)), std::max(1, Round(bitmap.rows * fit)),
                     ResampleKind::Linear);
        }
        return To32Bit(bitmap);
    };
    pixels.Layer = forLayer(picture);
    pixels.Framed = forLayer(framed);
    return pixels;
}

// A fly-out tile drawn ahead and prepared on a worker.
struct FlyAnimation::FlyOutAhead {
    // The worker fills `pixels` and sets `done` under `mutex` and signals `ready`; PhotoFlyOut
    // waits on that before reading. `mosaic` is compared with the current mosaic buffer to reject
    // a tile drawn from another mosaic.
    int entry = 0;
    std::string tile;
    const void* mosaic = nullptr;  // the mosaic it was drawn from
    PhotoSettings settings;
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    FlyOutPixels pixels;
};

bool FlyAnimation::CanFlyOut(int m) const {
    // Entry 0 of PlacedTiles is never used; a placement must also point at a visible cell and at a
    // tile path that is a regular file. A filesystem error counts as not flyable.
    if (m < 1 || m >= static_cast<int>(mosaic_.PlacedTiles.size())) {
        return false;
    }
    const TPlaced& entry = mosaic_.PlacedTiles[static_cast<size_t>(m)];
    std::error_code error;
    return entry.Index >= 1 && entry.Index < static_cast<int>(mosaic_.Plan.CellVisible.size()) &&
           mosaic_.Plan.CellVisible[static_cast<size_t>(entry.Index)] != 0 && !entry.Tile.empty() &&
           std::filesystem::is_regular_file(entry.Tile, error);
}

int FlyAnimation::DrawFlyOutEntry() {
    const int cells = mosaic_.Plan.Grid.CellCount();
    // Random draws first, as the show always did; when they keep missing,
    // one sweep from a random entry finds any tile that can fly, or none.
    for (int attempt = 0; attempt < cells; ++attempt) {
        // The random draws are 1-based entries, one per cell and at most `cells` tries.
        if (const int m = random_.Random(cells) + 1; CanFlyOut(m)) {
            return m;
        }
    }
    for (int step = 0, first = random_.Random(std::max(1, cells)); step < cells; ++step) {
        // The sweep visits each entry once; with 4 cells and first = 2 it tries 3, 4, 1, 2. It
        // returns 0 when no entry can fly, which includes a grid with no cells.
        if (const int m = (first + step) % cells + 1; CanFlyOut(m)) {
            return m;
        }
    }
    return 0;
}

void FlyAnimation::PrepareNextFlyOut() {
    const ControlValues& values = console_.values();
    // Any earlier tile drawn ahead is dropped first, so a fly-out never uses a stale one once the
    // mode is off.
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
    ahead->settings = CurrentPhotoSettings(rows.RowCount() > 2 && rows.Cell(3, 1) == "x");
    flyOutAhead_ = ahead;
    // The worker holds its own reference to `ahead`, so the result has somewhere to go even after
    // flyOutAhead_ is replaced. No completion callback is needed because PhotoFlyOut waits on the
    // condition variable.
    work_.Run(
        [ahead] {
            FlyOutPixels pixels = PrepareFlyOutTile(ahead->tile, ahead->settings);
            const std::lock_guard lock(ahead->mutex);
            ahead->pixels = std::move(pixels);
            ahead->done = true;
            ahead->ready.notify_all();
        },
        {});
}

bool FlyAnimation::PhotoFlyOut() {
    Console& c = console_;
    const ControlValues& values = c.values();
    ++c.dynamics().PlacementCounter;
    SetAlpha(255);
    layer_.bitmap = cv::Mat();

    const CellGrid& grid = mosaic_.Plan.Grid;
    std::shared_ptr<FlyOutAhead> ahead = std::exchange(flyOutAhead_, nullptr);
    // The tile drawn ahead is used only if the mosaic buffer is the same, the entry can still fly,
    // and the entry still names the same tile; otherwise a new entry is drawn now.
    const bool drawnAhead = ahead && ahead->mosaic == mosaic_.Mosaic.data && CanFlyOut(ahead->entry) &&
                            mosaic_.PlacedTiles[static_cast<size_t>(ahead->entry)].Tile == ahead->tile;
    const int chosen = drawnAhead ? ahead->entry : DrawFlyOutEntry();
    if (chosen == 0) {
        return false;
    }
    const TPlaced& entry = mosaic_.PlacedTiles[static_cast<size_t>(chosen)];
    const std::string name = std::filesystem::path(entry.Tile).filename().string();
    photos_.CountUse(name);
    c.log().LogEvent(c.texts().Text(112) + ": " + name);
    const StringGrid& rows = c.photoGrid();
    c.dynamics().BoothPhotoShown = rows.RowCount() > 2 && rows.Cell(3, 1) == "x";
    const PhotoSettings settings = CurrentPhotoSettings(c.dynamics().BoothPhotoShown);
    FlyOutPixels pixels;
    if (drawnAhead) {
        std::unique_lock lock(ahead->mutex);
        // This blocks until the worker has finished. The prepared pixels are taken only if they
        // were made with the same settings as now, else the tile is prepared again here.
        ahead->ready.wait(lock, [&] { return ahead->done; });
        if (ahead->settings.SameAs(settings)) {
            pixels = std::move(ahead->pixels);
            ++flyOutsPreparedAhead_;
        }
    }
    if (pixels.Layer.empty()) {
        pixels = PrepareFlyOutTile(entry.Tile, settings);
    }
    if (pixels.Layer.empty()) {
        return false;
    }
    c.ports().view.SetStatusText(1, " " + std::to_string(c.dynamics().PlacementCounter) + ". " + name);
    // The fly-out begins on the tile's own cell, and its path's start is the centred start tile,
    // so FlightOutFrame runs the fly-in path backward.
    path_.TargetX = grid.ColumnOf(entry.Index) * grid.CellWidth;
    path_.TargetY = grid.RowOf(entry.Index) * grid.CellHeight;
    const StartTile start = mosaic_.Start;
    layer_.bitmap = pixels.Layer;
    layer_.opaque = true;
    flyOutFramed_ = pixels.Framed;
    ++layer_.revision;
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
    // Time runs backward. With a duration of 2000 ms and 500 ms elapsed, `remaining` is 1500 and t
    // is 0.75, so the tile grows from cell size toward the start size along the same path.
    const float t = static_cast<float>(remaining / duration);
    const int width = FlightSize(grid.CellWidth, start.Width, t);
    const int height = FlightSize(grid.CellHeight, start.Height, t);
    const FlightPoint corner = FlightPosition(remaining, duration, path_);
    if (width <= start.Width && height <= start.Height && remaining > 0) {
        layer_.rect = cv::Rect2d(corner.x, corner.y, width, height);
        ShowLayer();
        console_.ports().view.SetGaugePosition("FlyProg", Round(remaining / 100.0));
        return false;
    }
    // At the end the framed variant replaces the plain layer at the full start size.
    layer_.bitmap = flyOutFramed_;
    ++layer_.revision;
    layer_.rect = cv::Rect2d(corner.x, corner.y, start.Width, start.Height);
    ShowLayer();
    return true;
}

bool FlyAnimation::FadeOutFrame(std::int64_t elapsedMs) {
    return BlendFrame(elapsedMs, true);
}

bool FlyAnimation::BlendFrame(std::int64_t elapsedMs, bool fadingOut) {
    const int blend = console_.values().Integer("BlendBar");
    // There are ten gauge steps per BlendBar unit, one per 50 ms, and the blend lasts blend × 500
    // ms. With BlendBar 3, at 700 ms elapsed, fading in gives position 14 and alpha 119, while
    // fading out gives position 16 and alpha 136.
    const int maximum = blend * 10;
    const double steps = elapsedMs / 50.0;
    const int position = std::clamp(Round(fadingOut ? maximum - steps : steps), 0, maximum);
    console_.ports().view.SetGaugePosition("BlendProg", position);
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

// The pixels and target of one rebuild placement.
struct FlyAnimation::RebuildShot {
    // Layer is what flies, and it is not opaque when masked at start. BlockPhoto is painted on
    // landing. The target is in mosaic pixels, and Side is the block's side in cells.
    cv::Mat Layer;
    bool Opaque = true;
    cv::Mat BlockPhoto;
    int TargetX = 0;
    int TargetY = 0;
    int Side = 1;
};

// A non-negative RebuildLastIndex means the rebuild orders were built for this mosaic.
bool FlyAnimation::ClearModeBuilt() const { return mosaic_.Orders.RebuildLastIndex >= 0; }

bool FlyAnimation::CellFillMode() const {
    const ControlValues& values = console_.values();
    // Cell fill needs a cleared, built mosaic drawn as a mosaic with the fully randomized colour
    // engine; otherwise a cleared mosaic is rebuilt block by block.
    return values.Flag("CBClear") && values.Flag("RBDrawMosaic") && ClearModeBuilt() &&
           values.Integer("EngineBox") == static_cast<int>(ColourEngine::FullyRandomized);
}

void FlyAnimation::EnsureCanvas() {
    if (!ClearModeBuilt()) {
        canvas_.release();
        return;
    }
    // Comparing data pointers makes the canvas be created once per new mosaic buffer, because
    // afterwards mosaic_.Mosaic is the canvas itself.
    if (mosaic_.Mosaic.empty() || mosaic_.Mosaic.data == canvas_.data) {
        return;
    }
    // The rendered mosaic stays in InitialMosaic; the placements rebuild
    // toward it on this picture.
    const cv::Vec3b back = PixelOf(console_.values().Colour("BackCol"));
    canvas_ = cv::Mat(mosaic_.Mosaic.size(), CV_8UC3, cv::Scalar(back[0], back[1], back[2]));
    mosaic_.Mosaic = canvas_;
    display_.ShowMosaic(canvas_);
    // A new fill order begins at its first position, so a pass fills every
    // cell before its snapshot.
    console_.dynamics().RandomFillPosition = 0;
}

PhotoSettings FlyAnimation::RebuildPhotoSettings(bool boothPhoto, int side) const {
    PhotoSettings settings = CurrentPhotoSettings(boothPhoto);
    // In a rebuild, corrections apply only with a mask, and gray is never forced. The cell size
    // grows by the side, so 40x30 cells with side 2 become 80x60.
    settings.Correct = settings.Correct && settings.MaskIndex != 0;
    settings.ForceGray = false;
    settings.CellWidth *= side;
    settings.CellHeight *= side;
    return settings;
}

bool FlyAnimation::PhotoRebuild() {
    preparingPhoto_ = true;
    SetAlpha(0);
    layer_.visible = false;
    ShowLayer();
    EnsureCanvas();
    // A nullopt shot, whether no cell, no photo or every block transparent, makes the placement
    // fail.
    std::optional<RebuildShot> shot = CellFillMode() ? FillNextCell() : RebuildNextBlock();
    preparingPhoto_ = false;
    return shot && StartRebuildShot(std::move(*shot));
}

bool FlyAnimation::StartRebuildShot(RebuildShot shot) {
    Console& c = console_;
    const CellGrid& grid = mosaic_.Plan.Grid;
    const StartTile start = mosaic_.Start;
    // rebuilding_ makes FlightFrame land at landingSide_ cells and makes Land paint landingBlock_
    // instead of photo_.
    rebuilding_ = true;
    landingBlock_ = std::move(shot.BlockPhoto);
    landingSide_ = shot.Side;
    layer_.bitmap = std::move(shot.Layer);
    layer_.opaque = shot.Opaque;
    ++layer_.revision;
    layer_.rect = cv::Rect2d((grid.MosaicWidth - start.Width) / 2.0,
                             (grid.MosaicHeight - start.Height) / 2.0, start.Width, start.Height);
    layer_.visible = true;
    path_.StartX = Round(layer_.rect.x);
    path_.StartY = Round(layer_.rect.y);
    path_.TargetX = shot.TargetX;
    path_.TargetY = shot.TargetY;
    // The wobble keeps the signs of the last fly-in or fly-out.
    ChoosePath(false);
    UpdateLabels(c.values(), c.texts(), c.ports().view);
    ShowLayer();
    return true;
}

std::optional<FlyAnimation::RebuildShot> FlyAnimation::FillNextCell() {
    Console& c = console_;
    const ControlValues& values = c.values();
    DynamicsState& state = c.dynamics();
    const FillOrders& orders = mosaic_.Orders;
    const std::string folder = values.Text("LibraryFolder");
    // Entries 1 to RandomFillCount are filled, so PlacedTiles must be longer than that count.
    if (orders.RandomFillCount <= 0 ||
        static_cast<int>(mosaic_.PlacedTiles.size()) <= orders.RandomFillCount) {
        c.log().LogEvent("Warning: no cell of the mosaic shows the source; nothing to fill");
        return std::nullopt;
    }
    // A list without any existing file leaves the fill where it is.
    if (!photos_.PeekNext(folder, PhotoList::Need::AnyExisting)) {
        c.log().LogEvent("Warning: no photo of the photo list exists; placement skipped");
        return std::nullopt;
    }
    // The fill position wraps: with a count of 10, position 10 goes to 11, which ends the pass
    // with a snapshot and restarts at 1.
    if (++state.RandomFillPosition > orders.RandomFillCount) {
        PassEnded(true);
        state.RandomFillPosition = 1;
    }
    TPlaced& entry = mosaic_.PlacedTiles[static_cast<size_t>(state.RandomFillPosition)];
    ++state.PlacementCounter;
    const auto taken = photos_.TakeNext(folder, PhotoList::Need::AnyExisting);
    if (!taken) {
        return std::nullopt;
    }
    state.BoothPhotoShown = taken->booth;
    const int side = BlockSide(values.Integer("RebuildBox"));
    PreparedPhoto prepared =
        prefetch_.Take(folder + "/" + taken->photoFile, RebuildPhotoSettings(taken->booth, side));
    if (prepared.Layer.empty()) {
        c.log().LogEvent("Warning: " + prepared.Problem + "; placement skipped");
        return std::nullopt;
    }
    photo_ = std::move(prepared);

    const CellGrid& grid = mosaic_.Plan.Grid;
    RebuildShot shot;
    shot.Side = side;
    shot.TargetX = entry.X * grid.CellWidth;
    shot.TargetY = entry.Y * grid.CellHeight;
    shot.BlockPhoto = photo_.CellPhoto;
    shot.Layer = photo_.Layer;
    // With transparency at start, a masked copy flies so that photo_.Layer stays unmasked.
    if (values.Integer("TransparentBox") == kTransparencyAtStart) {
        shot.Layer = photo_.Layer.clone();
        MaskBlockLayer(shot.Layer, shot.TargetX, shot.TargetY, side - 1, grid,
                       c.bitmaps().SourceMask, values.Colour("BackCol") & 0xFFFFFF);
        shot.Opaque = false;
    }
    // The cell's entry names a photo of the list, drawn at random.
    const int rows = photos_.Count();
    if (rows > 0) {
        // The entry then names a random row of the list, which is read from column 1 of the photo
        // grid.
        entry.Tile = folder + "/" + c.photoGrid().Cell(1, random_.Random(rows) + 1);
    }
    PrepareNextPhoto();
    return shot;
}

RebuildBlockJob FlyAnimation::BlockJob(const BlockPosition& block, int side,
                                       const std::vector<int>& entries) const {
    Console& c = console_;
    const ControlValues& values = c.values();
    const CellGrid& grid = mosaic_.Plan.Grid;
    RebuildBlockJob job;
    job.Side = side;
    job.Grid = grid;
    job.Photo = RebuildPhotoSettings(c.dynamics().BoothPhotoShown, side);
    job.BackColour = values.Colour("BackCol") & 0xFFFFFF;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const int column = block.Column + i;
            const int row = block.Row + j;
            const bool inGrid = column >= 0 && column < grid.Columns && row >= 0 && row < grid.Rows;
            // Entries are indexed by column first and 1-based: with 10 rows, column 2 and row 3
            // give index 24. Cells outside the grid, or entries of 0, give an empty tile path.
            const int entry =
                inGrid ? entries[static_cast<size_t>(column * grid.Rows + row + 1)] : 0;
            job.Tiles.push_back(entry > 0 ? mosaic_.PlacedTiles[static_cast<size_t>(entry)].Tile
                                          : std::string());
        }
    }
    job.MaskAtStart = values.Integer("TransparentBox") == kTransparencyAtStart;
    if (job.MaskAtStart) {
        const cv::Mat& mask = c.bitmaps().SourceMask;
        const cv::Rect area(block.Column * grid.CellWidth, block.Row * grid.CellHeight,
                            side * grid.CellWidth, side * grid.CellHeight);
        const cv::Rect inside = area & cv::Rect(0, 0, mask.cols, mask.rows);
        job.BlockMask = mask(inside).clone();
        // The mask is clipped to its own bounds; BlockInMask records how far the block's corner
        // lies from the clipped area, which is negative when the block sticks out left or up.
        job.BlockInMask = area.tl() - inside.tl();
    }
    return job;
}

bool FlyAnimation::BlockIsTransparent(const BlockPosition& block, int side) const {
    const CellGrid& grid = mosaic_.Plan.Grid;
    // A block counts as transparent only with transparency at start and when its pixel area shows
    // none of the source.
    return console_.values().Integer("TransparentBox") == kTransparencyAtStart &&
           !ShowsSource(console_.bitmaps().SourceMask,
                        cv::Rect(block.Column * grid.CellWidth, block.Row * grid.CellHeight,
                                 side * grid.CellWidth, side * grid.CellHeight));
}

void FlyAnimation::PrepareNextRebuild() {
    const ControlValues& values = console_.values();
    if (!ClearModeBuilt() || !values.Flag("CBClear") || CellFillMode() ||
        mosaic_.Start.Width <= 0) {
        return;
    }
    const int side = BlockSide(values.Integer("RebuildBox"));
    const FillOrders& orders = mosaic_.Orders;
    const auto transparent = [&](const BlockPosition& b) { return BlockIsTransparent(b, side); };
    // The choice starts from the current RebuildPosition without storing anything, so it predicts
    // the block that RebuildNextBlock will pick next.
    const BlockChoice next = ChooseBlock(orders, orders.RebuildPosition, transparent);
    if (next.entry >= 0) {
        const std::vector<int> entries =
            EntriesByCell(mosaic_.PlacedTiles, mosaic_.Plan.Grid.CellCount());
        rebuildAhead_.Request(
            BlockJob(orders.RebuildOrder[static_cast<size_t>(next.entry)], side, entries));
    }
}

std::optional<FlyAnimation::RebuildShot> FlyAnimation::RebuildNextBlock() {
    Console& c = console_;
    const ControlValues& values = c.values();
    FillOrders& orders = mosaic_.Orders;
    const CellGrid& grid = mosaic_.Plan.Grid;
    const int side = BlockSide(values.Integer("RebuildBox"));
    // With transparency at start a block wholly in the transparent part
    // shows nothing and is passed over; at most one pass is searched.
    const auto transparent = [&](const BlockPosition& block) {
        return BlockIsTransparent(block, side);
    };
    const BlockChoice choice = ChooseBlock(orders, orders.RebuildPosition, transparent);
    // The position is advanced here, and every pass crossed while searching is ended, without a
    // snapshot.
    orders.RebuildPosition = choice.next;
    for (int pass = 0; pass < choice.passesEnded; ++pass) {
        PassEnded(false);
    }
    if (choice.entry < 0) {
        c.log().LogEvent(
            "Warning: every block lies in the transparent part of the source; placement skipped");
        return std::nullopt;
    }
    const std::vector<int> entries = EntriesByCell(mosaic_.PlacedTiles, grid.CellCount());
    const BlockPosition block = orders.RebuildOrder[static_cast<size_t>(choice.entry)];
    // The job is rebuilt with the current entries; rebuildAhead_ is handed the same kind of job
    // that PrepareNextRebuild requested.
    RebuildPixels pixels = rebuildAhead_.Take(BlockJob(block, side, entries));
    for (const cv::Size& size : pixels.TileSizes) {
        c.log().LogEvent("Original size 3: " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
    }
    // The next block is drawn together on a worker while this one is shown.
    PrepareNextRebuild();
    RebuildShot shot;
    shot.Side = side;
    shot.TargetX = block.Column * grid.CellWidth;
    shot.TargetY = block.Row * grid.CellHeight;
    shot.BlockPhoto = std::move(pixels.BlockPhoto);
    shot.Layer = std::move(pixels.Layer);
    shot.Opaque = pixels.Opaque;
    return shot;
}

void FlyAnimation::PassEnded(bool snapshot) {
    Console& c = console_;
    ++passes_;
    if (snapshot) {
        WriteSnapshot();
    }
    // Moving InterludeStart back by ComBar × 500 ms makes the interval count as elapsed; for
    // example, ComBar 20 moves it back 10000 ms.
    if (c.scenario().ForceInterludeAfterPass == 1) {
        // The interval counts as elapsed: the interlude timer's next tick
        // makes the interlude due.
        c.dynamics().InterludeStart =
            c.ports().clock.NowMs() - c.values().Integer("ComBar") * 500LL;
    }
}

void FlyAnimation::WriteSnapshot() {
    const cv::Mat picture = display_.Snapshot();
    if (picture.empty()) {
        return;
    }
    // The file name comes from the pictures folder and the current clock time.
    const std::string path =
        SnapshotPath(console_.folders().PicturesFolder, console_.ports().clock.NowMs());
    // Encoding a whole mosaic takes longer than a frame: it is written on a
    // worker, checked and renamed into place; a failure only costs the file.
    auto problem = std::make_shared<std::string>();
    work_.Run([path, picture,
               problem] { *problem = WritePictureSafely(path, picture, kSnapshotQuality); },
              [this, path, problem] {
                  if (problem->empty()) {
                      // snapshots_ counts only files that were written successfully.
                      ++snapshots_;
                  } else {
                      console_.log().LogEvent("Warning: the snapshot " + path +
                                              " was not written: " + *problem);
                  }
              });
}

}  // namespace tesselux
