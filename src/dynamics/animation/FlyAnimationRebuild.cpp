// Clear mode: the rebuild placements (a block of the mosaic's own tiles, or
// the next photo into the next cell of the fill order), the booth photos
// between blocks, the pass's progress and the pass snapshots.
#include "dynamics/animation/FlyAnimation.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/BackgroundWork.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/ConsoleLabels.h"
#include "dynamics/live/PhotoList.h"
#include "engine/library/SafeWrite.h"
#include "engine/placement/ColourEngines.h"
#include "engine/placement/MosaicBuilder.h"
#include "engine/render/Colour.h"
#include "engine/render/Finishing.h"
#include "engine/render/PictureOps.h"

namespace tesselux {

namespace {

constexpr int kSnapshotQuality = 92;
// "Apply transparency at start" in TransparentBox.
constexpr int kTransparencyAtStart = 1;

// The sizes of a block's tiles as read, for its one log line: "36 tiles,
// 640x480", or the smallest and largest when they differ.
std::string TileSizesText(const std::vector<cv::Size>& sizes) {
    // Turns a size into text such as "640x480".
    const auto text = [](const cv::Size& size) {
        return std::to_string(size.width) + "x" + std::to_string(size.height);
    };
    const auto byArea = [](const cv::Size& a, const cv::Size& b) { return a.area() < b.area(); };
    // Callers pass a non-empty list: the front and the smallest and largest entries are
    // dereferenced. If areas tie, minmax_element gives the first of the smallest and the last of
    // the largest.
    const auto [smallest, largest] = std::minmax_element(sizes.begin(), sizes.end(), byArea);
    // The sizes count as alike only when every size equals the first. For example {640x480,
    // 640x480} gives "2 tiles, 640x480", while {320x240, 640x480} gives "2 tiles, 320x240 to
    // 640x480".
    const bool alike = std::all_of(sizes.begin(), sizes.end(),
                                   [&](const cv::Size& size) { return size == sizes.front(); });
    return std::to_string(sizes.size()) + (sizes.size() == 1 ? " tile, " : " tiles, ") +
           (alike ? text(sizes.front()) : text(*smallest) + " to " + text(*largest));
}

}  // namespace

// The pixels and target of one rebuild placement.
struct FlyAnimation::RebuildShot {
    // The bitmap flown from the start rectangle. It is masked, and then not opaque, when
    // transparency at start is chosen.
    cv::Mat Layer;
    bool Opaque = true;
    // What is painted into the mosaic when the shot lands.
    cv::Mat BlockPhoto;
    // Top-left of the block's target in mosaic pixels, where the flight ends.
    int TargetX = 0;
    int TargetY = 0;
    // Cells per side of the landing block; cell fills use it too.
    int Side = 1;
};

// RebuildLastIndex is negative when the build made no rebuild order. Otherwise it is the index of
// the last block, so the block count is RebuildLastIndex + 1.
bool FlyAnimation::ClearModeBuilt() const { return mosaic_.Orders.RebuildLastIndex >= 0; }

// Both console flags must be on as well as the rebuild orders being built. CellFillMode adds the
// engine check on top of these same conditions.
bool FlyAnimation::ClearModeRuns() const {
    const ControlValues& values = console_.values();
    return values.Flag("CBClear") && values.Flag("RBDrawMosaic") && ClearModeBuilt();
}

// Example: with RebuildLastIndex 35 in block mode, PassProgress(4) is "Rebuilt 4 of 36 blocks". In
// cell-fill mode the total is RandomFillCount instead.
FlyAnimation::CountLabel FlyAnimation::PassProgress(int done) const {
    const FillOrders& orders = mosaic_.Orders;
    return CellFillMode() ? CountLabel{kCellsFilledKey, done, orders.RandomFillCount}
                          : CountLabel{kBlocksRebuiltKey, done, orders.RebuildLastIndex + 1};
}

// The label is kept by key and counts rather than as text, so ShowCountAgain can render it in
// another language.
void FlyAnimation::ShowCount(const CountLabel& count) {
    shownCount_ = count;
    console_.ports().view.SetText(
        "ReplaceLbl", CountText(console_.texts().Text(count.key), count.done, count.all));
}

// Key 0 means no counter has been shown yet, so the fallback is "Replaced 0 of 0".
void FlyAnimation::ShowCountAgain() {
    ShowCount(shownCount_.key != 0 ? shownCount_ : CountLabel{kReplacedKey, 0, 0});
}

// A new mosaic starts with no booth photo as the last placement, so a waiting booth photo may come
// before the first block.
void FlyAnimation::ShowNewMosaicCount() {
    boothPhotoLast_ = false;
    ShowCount(ClearModeRuns() ? PassProgress(0)
                              : CountLabel{kReplacedKey, 0, mosaic_.Plan.Grid.CellCount()});
}

// While the last placement was a booth photo this is false, so a block comes before the next booth
// photo is considered.
bool FlyAnimation::BoothPhotoBeforeNextBlock() const {
    return !boothPhotoLast_ && BoothPhotoWaits();
}

bool FlyAnimation::BoothPhotoWaits() const {
    const ControlValues& values = console_.values();
    // Booth photos go between blocks only: never in cell-fill mode, where each placement is
    // already a photo.
    if (!values.Flag("CBClearBooth") || !ClearModeRuns() || CellFillMode()) {
        return false;
    }
    const StringGrid& grid = console_.photoGrid();
    // The photo grid must have more than two rows, its cell (3, 1) must hold "x", and the photo
    // list must have a booth photo waiting in the library folder.
    return grid.RowCount() > 2 && grid.Cell(3, 1) == "x" &&
           photos_.PeekNext(values.Text("LibraryFolder"), PhotoList::Need::BoothOnly);
}

bool FlyAnimation::CellFillMode() const {
    const ControlValues& values = console_.values();
    return values.Flag("CBClear") && values.Flag("RBDrawMosaic") && ClearModeBuilt() &&
           values.Integer("EngineBox") == static_cast<int>(ColourEngine::FullyRandomized);
}

// This compares buffers, not flags. A mosaic rebuilt into a new buffer stops showing the canvas
// even while canvas_ still holds pixels.
bool FlyAnimation::ShowsCanvas() const {
    return !canvas_.empty() && mosaic_.Mosaic.data == canvas_.data;
}

void FlyAnimation::EnsureCanvas() {
    // Without rebuild orders the canvas is dropped, so ShowsCanvas turns false.
    if (!ClearModeBuilt()) {
        canvas_.release();
        return;
    }
    // Returns early when nothing is rendered yet or the canvas is already in place. Repeated calls
    // therefore keep the canvas and what was painted into it.
    if (mosaic_.Mosaic.empty() || mosaic_.Mosaic.data == canvas_.data) {
        return;
    }
    // The rendered mosaic stays in InitialMosaic; the placements rebuild
    // toward it on this picture.
    const cv::Vec3b back = PixelOf(console_.values().Colour("BackCol"));
    canvas_ = cv::Mat(mosaic_.Mosaic.size(), CV_8UC3, cv::Scalar(back[0], back[1], back[2]));
    // The mosaic now shares the canvas's buffer, so placements painted into the mosaic land on the
    // canvas. ShowsCanvas tests exactly this.
    mosaic_.Mosaic = canvas_;
    display_.ShowMosaic(canvas_);
    // The observer hears of the clearing so its kept picture starts empty as well.
    if (observer_) {
        observer_->Cleared();
    }
    // A new fill order begins at its first position, so a pass fills every
    // cell before its snapshot.
    console_.dynamics().RandomFillPosition = 0;
}

// Cell sizes are scaled by the block side. For example, 40x30 cells with side 3 give a 120x90
// photo. Corrections stay only when a mask (frame) is chosen.
PhotoSettings FlyAnimation::RebuildPhotoSettings(bool boothPhoto, int side) const {
    PhotoSettings settings = CurrentPhotoSettings(boothPhoto);
    settings.Correct = settings.Correct && settings.MaskIndex != 0;
    settings.ForceGray = false;
    // The layer is masked cell by cell where it lands: it stays the crop.
    settings.WholePhoto = false;
    settings.CellWidth *= side;
    settings.CellHeight *= side;
    return settings;
}

bool FlyAnimation::PhotoRebuild() {
    // The layer is hidden at alpha 0 while the next shot is chosen and prepared synchronously, so
    // the previous photo is not seen meanwhile.
    preparingPhoto_ = true;
    SetAlpha(0);
    layer_.visible = false;
    ShowLayer();
    EnsureCanvas();
    std::optional<RebuildShot> shot = CellFillMode() ? FillNextCell() : RebuildNextBlock();
    preparingPhoto_ = false;
    // StartRebuildShot returns true on its only path, so false here means no shot was produced.
    return shot && StartRebuildShot(std::move(*shot));
}

bool FlyAnimation::StartRebuildShot(RebuildShot shot) {
    Console& c = console_;
    const CellGrid& grid = mosaic_.Plan.Grid;
    const StartTile start = mosaic_.Start;
    // Marks the placement under way as a rebuild for its landing, together with the block and side
    // kept for painting.
    rebuilding_ = true;
    landingBlock_ = std::move(shot.BlockPhoto);
    landingSide_ = shot.Side;
    layer_.bitmap = std::move(shot.Layer);
    // An empty source rectangle means the whole bitmap is shown.
    layer_.source = cv::Rect2d();
    layer_.opaque = shot.Opaque;
    ++layer_.revision;
    // The flight starts centred at the start tile's size. Example: a 1200x900 mosaic with a
    // 300x200 start gives the rectangle (450, 350, 300, 200).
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
    // PlacedTiles is indexed 1 to RandomFillCount, so it needs more than RandomFillCount entries.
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
    // The position runs from 1 to RandomFillCount, and 0 right after EnsureCanvas. With 50 cells,
    // position 50 becomes 51: the pass ends with a snapshot and the fill restarts at 1.
    if (++state.RandomFillPosition > orders.RandomFillCount) {
        PassEnded(true);
        state.RandomFillPosition = 1;
    }
    TPlaced& entry = mosaic_.PlacedTiles[static_cast<size_t>(state.RandomFillPosition)];
    // The position and counter advance before the photo is taken. A failed take or preparation
    // below still moves the fill on by one cell.
    ++state.PlacementCounter;
    landingCount_ = PassProgress(state.RandomFillPosition);
    const auto taken = photos_.TakeNext(folder, PhotoList::Need::AnyExisting);
    if (!taken) {
        return std::nullopt;
    }
    state.BoothPhotoShown = taken->booth;
    const int side = BlockSide(values.Integer("RebuildBox"));
    const PhotoSettings settings = RebuildPhotoSettings(taken->booth, side);
    // The prepared photo comes from the prefetch for this file and these settings. An empty Layer
    // comes with the reason in Problem.
    PreparedPhoto prepared = prefetch_.Take(folder + "/" + taken->photoFile, settings);
    if (prepared.Layer.empty()) {
        c.log().LogEvent("Warning: " + prepared.Problem + "; placement skipped");
        return std::nullopt;
    }
    photo_ = std::move(prepared);
    // The landing record is reset, so only this photo's file and its correction flag describe the
    // placement.
    landing_ = LandedPlacement{};
    landing_.Files = {photo_.Path};
    landing_.Corrected = settings.Correct;

    const CellGrid& grid = mosaic_.Plan.Grid;
    RebuildShot shot;
    shot.Side = side;
    // Cell indices are turned into pixels. For example, X 4 with CellWidth 40 gives 160.
    shot.TargetX = entry.X * grid.CellWidth;
    shot.TargetY = entry.Y * grid.CellHeight;
    shot.BlockPhoto = photo_.CellPhoto;
    shot.Layer = photo_.Layer;
    if (values.Integer("TransparentBox") == kTransparencyAtStart) {
        // The layer is cloned before masking because cv::Mat copies share pixels: masking in place
        // would also change photo_.Layer. The mask uses the background colour's low 24 bits.
        shot.Layer = photo_.Layer.clone();
        MaskBlockLayer(shot.Layer, shot.TargetX, shot.TargetY, side - 1, grid,
                       c.bitmaps().SourceMask, values.Colour("BackCol") & 0xFFFFFF);
        shot.Opaque = false;
    }
    // The cell's entry names a photo of the list, drawn at random.
    const int rows = photos_.Count();
    // The cell's entry is renamed after a photo-grid row chosen at random from the list's count.
    // This is skipped when the list is empty.
    if (rows > 0) {
        entry.Tile = folder + "/" + c.photoGrid().Cell(1, random_.Random(rows) + 1);
    }
    // The photo for the next fill starts preparing while this one flies.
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
    // A block is library tiles, never a booth photo, whatever was shown before.
    job.Photo = RebuildPhotoSettings(false, side);
    job.BackColour = values.Colour("BackCol") & 0xFFFFFF;
    // Tiles are listed column by column. For a side-2 block at (5, 3) the order is (5,3), (5,4),
    // (6,3), (6,4).
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const int column = block.Column + i;
            const int row = block.Row + j;
            const bool inGrid = column >= 0 && column < grid.Columns && row >= 0 && row < grid.Rows;
            // entries is indexed from 1, by column * Rows + row. With 10 rows, column 2 row 3
            // reads index 24. A cell outside the grid, or with entry 0, gives an empty tile name.
            const int entry =
                inGrid ? entries[static_cast<size_t>(column * grid.Rows + row + 1)] : 0;
            job.Tiles.push_back(entry > 0 ? mosaic_.PlacedTiles[static_cast<size_t>(entry)].Tile
                                          : std::string());
        }
    }
    job.MaskAtStart = values.Integer("TransparentBox") == kTransparencyAtStart;
    if (job.MaskAtStart) {
        const cv::Mat& mask = c.bitmaps().SourceMask;
        // The block's pixel area may pass the mask's edge, so it is clipped before the copy.
        // BlockInMask, being area minus clipped top-left, is zero or negative and places the
        // clipped mask within the block. The clone lets the job own its pixels on a worker.
        const cv::Rect area(block.Column * grid.CellWidth, block.Row * grid.CellHeight,
                            side * grid.CellWidth, side * grid.CellHeight);
        const cv::Rect inside = area & cv::Rect(0, 0, mask.cols, mask.rows);
        job.BlockMask = mask(inside).clone();
        job.BlockInMask = area.tl() - inside.tl();
    }
    return job;
}

bool FlyAnimation::BlockIsTransparent(const BlockPosition& block, int side) const {
    const CellGrid& grid = mosaic_.Plan.Grid;
    // The block counts as transparent only with transparency at start and when ShowsSource finds
    // no source pixel in the block's rectangle.
    return console_.values().Integer("TransparentBox") == kTransparencyAtStart &&
           !ShowsSource(console_.bitmaps().SourceMask,
                        cv::Rect(block.Column * grid.CellWidth, block.Row * grid.CellHeight,
                                 side * grid.CellWidth, side * grid.CellHeight));
}

void FlyAnimation::PrepareNextRebuild() {
    const ControlValues& values = console_.values();
    // Blocks are drawn ahead only in block mode of a built clear mode with a known start size.
    if (!ClearModeBuilt() || !values.Flag("CBClear") || CellFillMode() ||
        mosaic_.Start.Width <= 0) {
        return;
    }
    const int side = BlockSide(values.Integer("RebuildBox"));
    const FillOrders& orders = mosaic_.Orders;
    const auto transparent = [&](const BlockPosition& b) { return BlockIsTransparent(b, side); };
    // The position is only read here; RebuildNextBlock moves it. A negative entry means every
    // block was passed over, so nothing is requested.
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
    // The position advances past the chosen block. Each wrap of the order ends a pass, without a
    // snapshot in block mode.
    orders.RebuildPosition = choice.next;
    for (int pass = 0; pass < choice.passesEnded; ++pass) {
        PassEnded(false);
    }
    if (choice.entry < 0) {
        c.log().LogEvent(
            "Warning: every block lies in the transparent part of the source; placement skipped");
        return std::nullopt;
    }
    // A block is no booth photo: it is shown for the show time, and a booth
    // photo may come before the next one.
    c.dynamics().BoothPhotoShown = false;
    boothPhotoLast_ = false;
    // Progress counts blocks from 1: entry 0 shows "Rebuilt 1 of N".
    landingCount_ = PassProgress(choice.entry + 1);
    const std::vector<int> entries = EntriesByCell(mosaic_.PlacedTiles, grid.CellCount());
    const BlockPosition block = orders.RebuildOrder[static_cast<size_t>(choice.entry)];
    RebuildBlockJob job = BlockJob(block, side, entries);
    landing_ = LandedPlacement{};
    // Empty names stand for cells outside the grid or without an entry, in the same order as the
    // job's tiles.
    landing_.Files = job.Tiles;
    // rebuildAhead_ hands over the block's pixels for this job. PrepareNextRebuild requests such
    // jobs ahead.
    RebuildPixels pixels = rebuildAhead_.Take(std::move(job));
    if (!pixels.TileSizes.empty()) {
        c.log().LogEvent("Original size 3: " + TileSizesText(pixels.TileSizes));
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
    // Every pass is counted. Only cell-fill passes ask for a snapshot.
    ++passes_;
    if (snapshot) {
        WriteSnapshot();
    }
    if (c.scenario().ForceInterludeAfterPass == 1) {
        // The interval counts as elapsed: the interlude timer's next tick
        // makes the interlude due.
        c.dynamics().InterludeStart =
            c.ports().clock.NowMs() - c.values().Integer("ComBar") * 500LL;
    }
}

void FlyAnimation::WriteSnapshot() {
    const cv::Mat picture = display_.Snapshot();
    // An empty snapshot writes nothing and counts nothing.
    if (picture.empty()) {
        return;
    }
    const std::string path =
        SnapshotPath(console_.folders().PicturesFolder, console_.ports().clock.NowMs());
    // Encoding a whole mosaic takes longer than a frame: it is written on a
    // worker, checked and renamed into place; a failure only costs the file.
    auto problem = std::make_shared<std::string>();
    work_.Run([path, picture,
               problem] { *problem = WritePictureSafely(path, picture, kSnapshotQuality); },
              [this, path, problem] {
                  // Only files written without a problem are counted.
                  if (problem->empty()) {
                      ++snapshots_;
                  } else {
                      console_.log().LogEvent("Warning: the snapshot " + path +
                                              " was not written: " + *problem);
                  }
              });
}

}  // namespace tesselux
