#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

#include "dynamics/animation/FlightCurves.h"
#include "dynamics/animation/RebuildPlacement.h"
#include "dynamics/console/MosaicDisplay.h"
#include "dynamics/kept/PlacementObserver.h"
#include "dynamics/live/PhotoPreparation.h"

namespace tesselux {

class BackgroundWork;
class Console;
class PhotoList;
class RandomGenerator;
struct MosaicState;

// What the audience sees of a placement: the photo's preparation, each
// frame of its fade-in and flight and its landing in the cell; or a tile's
// flight out of its cell, its show and fade-out. Frames only move the photo
// layer's rectangle and master alpha; the pixels are prepared once per
// placement, ahead of it where possible. The controller times the phases and
// asks for each frame with the time elapsed since the phase began.
// A fly-out tile ready to fly: at start size (at most a screen's size),
// plain and framed, 32-bit opaque.
struct FlyOutPixels {
    cv::Mat Layer;
    cv::Mat Framed;
    // A whole photo (both bitmaps the same): the part of it the cell shows,
    // where its flight out starts.
    cv::Rect2d LandingCrop;
};

// Reads a library tile and prepares it for a fly-out. Safe on any thread.
FlyOutPixels PrepareFlyOutTile(const std::string& tile, const PhotoSettings& settings);

class FlyAnimation {
public:
    FlyAnimation(Console& console, MosaicState& mosaic, MosaicDisplay& display, PhotoList& photos,
                 BackgroundWork& work, RandomGenerator& random);

    // PhotoFlyIn up to the start of the fade-in. False when no photo file
    // exists: the placement is abandoned.
    bool PhotoFlyIn();
    // One frame of the fade-in; true when the phase is over.
    bool FadeInFrame(std::int64_t elapsedMs);
    // One frame of the flight (FlyCellIn, or FlyRebuildIn after a rebuild
    // placement); true once the photo or block has landed.
    bool FlightFrame(std::int64_t elapsedMs);

    // Clear mode. Whether the mosaic was built for it (its rebuild orders
    // exist): only then does " Clear" rebuild instead of flying photos in.
    bool ClearModeBuilt() const;
    // In clear mode the audience's picture starts as the background colour
    // and the placements paint into it: the first call after such a build
    // puts that empty picture in place of the rendered one.
    void EnsureCanvas();
    // PhotoRebuild up to the start of the fade-in: the next block of the
    // rebuild order, or with "Fully randomized" the next photo into the next
    // cell of the fill order. False when there is nothing to show (logged):
    // the placement is skipped.
    bool PhotoRebuild();
    // Starts drawing the block the next rebuild will take on a worker (after
    // a build, and while a block is shown).
    void PrepareNextRebuild();
    // Clear mode with blocks and " Show waiting booth photos between blocks":
    // a booth photo waits at the head of the photo list and the last
    // placement was no such photo, so the photo flies into its best cell
    // (PhotoFlyIn) before the next block.
    bool BoothPhotoBeforeNextBlock() const;
    // Booth photos shown between blocks since start-up.
    int BoothPhotosBetweenBlocks() const { return boothPhotosBetweenBlocks_; }
    // The placement counter of a mosaic just built: "Replaced 0 of M", or in
    // clear mode the pass's progress at 0.
    void ShowNewMosaicCount();
    // The counter again in the language just loaded.
    void ShowCountAgain();
    // Passes completed and pass snapshots written since start-up.
    int PassesCompleted() const { return passes_; }
    int SnapshotsWritten() const { return snapshots_; }
    const RebuildAhead& BlocksAhead() const { return rebuildAhead_; }

    // PhotoFlyOut up to the start of its flight. False when no tile of the
    // mosaic can fly (none visible with an existing file): nothing is shown.
    bool PhotoFlyOut();
    // One frame of the flight out (FlyCellOut); true when it is over.
    bool FlightOutFrame(std::int64_t elapsedMs);
    // One frame of the fade-out; true when it is over.
    bool FadeOutFrame(std::int64_t elapsedMs);

    // Told of every picture painted into the mosaic and of the canvas
    // cleared in clear mode (the kept mosaic); none: nobody listens.
    void SetPlacementObserver(PlacementObserver* observer) { observer_ = observer; }
    // Clear mode: the audience sees the canvas, not the rendered mosaic.
    bool ShowsCanvas() const;

    // Hides the photo layer at full transparency with an opaque black
    // bitmap ("Reset dynamic mode").
    void ClearLayer();
    // Ends a flight at once: the photo or block lands in its cell.
    void LandNow() { Land(); }
    // Hides the photo layer; what it showed is given up.
    void HideLayer();

    // Starts preparing the photo the next fly-in will take; `ready`, when
    // set, runs on the interface thread once it is prepared (at once when
    // there is nothing to prepare).
    void PrepareNextPhoto(std::function<void()> ready = {});

    bool PreparingPhoto() const { return preparingPhoto_; }
    // The file of the photo last shown by a fly-in.
    const std::string& LastPhotoPath() const { return photo_.Path; }

    // The full-size original of a booth photo kept in the copy folder, by
    // its library file name (empty: none). Only a photo with one has its
    // library file replaced by the reduced copy.
    std::function<std::string(const std::string& libraryName)> keptOriginal;
    // A photo of the photo list landed in cell (column, row), both from 0,
    // and is painted into the mosaic.
    std::function<void(const std::string& photoPath, int column, int row)> photoLanded;
    const FlightPath& Path() const { return path_; }
    const PhotoLayer& Layer() const { return layer_; }
    const PhotoPrefetch& Prefetch() const { return prefetch_; }
    // Fly-outs whose tile was drawn and prepared ahead.
    int FlyOutsPreparedAhead() const { return flyOutsPreparedAhead_; }

private:
    struct FlyOutAhead;

    PhotoSettings CurrentPhotoSettings(bool boothPhoto) const;
    bool CanFlyOut(int entry) const;
    int DrawFlyOutEntry();
    // While "Revert flying path" is ticked, draws the next fly-out's tile and
    // prepares it on a worker.
    void PrepareNextFlyOut();
    void ChoosePath(bool drawWobble);
    void Land();
    // Paints a landed picture into the mosaic at the flight's target,
    // clipped to the mosaic, after the colour pass (always, or only when a
    // colour control is above 0).
    void PaintIntoMosaic(cv::Mat picture, bool alwaysTint);
    struct RebuildShot;
    bool StartRebuildShot(RebuildShot shot);
    std::optional<RebuildShot> FillNextCell();
    std::optional<RebuildShot> RebuildNextBlock();
    RebuildBlockJob BlockJob(const BlockPosition& block, int side,
                             const std::vector<int>& entries) const;
    // The settings of a rebuild's photo: corrections only with a frame, no
    // gray, landing as a block of `side` cells.
    PhotoSettings RebuildPhotoSettings(bool boothPhoto, int side) const;
    bool CellFillMode() const;
    // " Clear" rebuilds the mosaic built for it (whatever the next placement is).
    bool ClearModeRuns() const;
    // Blocks with the switch on, and a booth photo first in the photo list.
    bool BoothPhotoWaits() const;
    // A counter text by its key and two counts, so it can be said again in
    // another language.
    struct CountLabel {
        int key = 0;
        int done = 0;
        int all = 0;
    };
    // "Rebuilt %d of %d blocks" or "Filled %d of %d cells" for the current pass.
    CountLabel PassProgress(int done) const;
    void ShowCount(const CountLabel& count);
    // With transparency at start: the block shows no opaque part of the source.
    bool BlockIsTransparent(const BlockPosition& block, int side) const;
    void PassEnded(bool snapshot);
    void WriteSnapshot();
    void ShowLayer();
    void SetAlpha(int masterAlpha);
    // A frame of a fade: in (0 to 255) or out (255 to 0).
    bool BlendFrame(std::int64_t elapsedMs, bool fadingOut);

    Console& console_;
    PlacementObserver* observer_ = nullptr;
    // What the placement under way paints when it lands: its files and how
    // they were prepared (the target and colour pass are added on landing).
    LandedPlacement landing_;
    MosaicState& mosaic_;
    MosaicDisplay& display_;
    PhotoList& photos_;
    BackgroundWork& work_;
    RandomGenerator& random_;
    PhotoPrefetch prefetch_;
    PhotoLayer layer_;
    FlightPath path_;
    PreparedPhoto photo_;    // the photo of the current (or last) fly-in
    cv::Mat flyOutFramed_;   // a fly-out tile as shown after its flight
    cv::Rect2d flyOutCrop_;  // its crop in the layer, when it is shown whole
    std::shared_ptr<FlyOutAhead> flyOutAhead_;
    int flyOutsPreparedAhead_ = 0;
    bool preparingPhoto_ = false;
    int masterAlpha_ = 0;
    // Clear mode: the picture the placements paint into, the block that
    // lands now and its side in cells.
    RebuildAhead rebuildAhead_;
    cv::Mat canvas_;
    cv::Mat landingBlock_;
    int landingSide_ = 1;
    bool rebuilding_ = false;
    // The placement counter once the current placement has landed, and as
    // shown now.
    std::optional<CountLabel> landingCount_;
    CountLabel shownCount_;
    bool boothPhotoLast_ = false;  // the last clear-mode placement was a booth photo
    int boothPhotosBetweenBlocks_ = 0;
    int passes_ = 0;
    int snapshots_ = 0;
};

}  // namespace tesselux
