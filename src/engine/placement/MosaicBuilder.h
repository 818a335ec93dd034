#pragma once

#include <string>

#include <opencv2/core.hpp>

#include "engine/library/Library.h"
#include "engine/library/LibraryRecords.h"
#include "engine/placement/CellGrid.h"
#include "engine/placement/EngineReporter.h"
#include "engine/placement/FillOrders.h"
#include "engine/placement/GrayEngine.h"
#include "engine/placement/MosaicPlan.h"
#include "engine/placement/MosaicState.h"
#include "engine/render/Finishing.h"
#include "engine/render/TileRender.h"
#include "engine/render/WorkingBitmaps.h"

namespace tesselux {

class Clock;
class RandomGenerator;

// Every control the build reads.
struct MosaicSettings {
    GridControls Grid;            // Size, Amount, Shape
    PlacementSettings Placement;  // Engine, Quality, Distance
    RenderMode Render = RenderMode::Mosaic;
    FinishSettings Finish;    // Grayscale, Colorize, Blend, Transparency, Backcolour, ...
    bool Clear = false;       // "Clear mosaic": prepare the fill orders
    int RebuildIndex = 0;     // Manyfold
    int MaskIndex = 0;        // Mask: the tile frame kind
    std::string CustomFrame;  // the frame picture for MaskIndex 8
    bool TrueRatio = false;   // CBTrueRatio: the gray histogram on one common scale
    GrayPreviewLayout GrayPreviews;
};

// The gray engine's controls: Qbar and DistBar as the placement reads them.
GraySettings GraySettingsOf(const MosaicSettings& settings);

// The built mosaic, read by the dynamics and the cinema until the next build.
struct MosaicState {
    MosaicPlan Plan;  // the grid, CellVisible, the cell measurements, the choices
    PlacedTileList PlacedTiles;
    cv::Mat Mosaic;  // 24-bit, as rendered and finished
    StartTile Start;
    // The replacement round of the live show: a cell whose record's New
    // equals it has had a photo in this round. A new mosaic starts round 1.
    int ReplaceRound = 1;
    FillOrders Orders;
    int FrameBorder = 0;
    // The gray engine's last run, from a build with "Scramble source image"
    // or from the refresh of the grayscale page; builds with other engines
    // leave it alone.
    GrayAnalysis Gray;
};

// The services a build draws on.
struct BuildServices {
    RandomGenerator& random;
    EngineReporter& reporter;
    const Clock* clock = nullptr;  // engine 2 reseeds from it; none: no reseed
    TileCache* tiles = nullptr;    // prepared tiles kept across builds
    int threads = 0;
};

struct BuildResult {
    bool ok = false;
    std::string problem;  // why no mosaic was built
};

// The grid and BlurredSource for the loaded SourceBitmap. False without a
// source picture.
bool PrepareSource(const MosaicSettings& settings, WorkingBitmaps& bitmaps, CellGrid& grid);

// The placement and the first rendering: plan, render, finish, and the fill
// orders of an empty start. Refuses a grid over the cell limit, with the
// message also logged as a warning. `grayMap` feeds engine 4.
BuildResult PlaceTiles(const MosaicSettings& settings, const LibraryRecords& library,
                       WorkingBitmaps& bitmaps, MosaicState& state, const BuildServices& services);

// PrepareSource, the gray map into bitmaps.GrayMap (engine 4 only),
// PlaceTiles and the tile frame for the start size, as "Initiate Mosaic"
// runs them once the library is analysed.
BuildResult BuildMosaic(const MosaicSettings& settings, const LibraryRecords& library,
                        WorkingBitmaps& bitmaps, MosaicState& state, const BuildServices& services);

// What the refresh of the grayscale page needs to analyse the library.
struct GrayRefreshInputs {
    const LibrarySettings& librarySettings;
    const TextLookup& text;
    MeasurementMemo* memo = nullptr;
};

// "Refresh" and "Show true ratio of source and library" on the grayscale
// page: analyses the library unless it was measured in this run already,
// computes the grid for the loaded source and rebuilds the gray map, its
// analysis and previews, with status texts 134 ("Creating grayscale
// map...") and 90 ("Ready"). Failures are swallowed: false when no map was
// built.
bool RefreshGrayAnalysis(const MosaicSettings& settings, const GrayRefreshInputs& refresh,
                         LibraryRecords& library, WorkingBitmaps& bitmaps, MosaicState& state,
                         const BuildServices& services);

}  // namespace tesselux
