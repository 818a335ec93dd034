#pragma once

#include <string>

#include <opencv2/core.hpp>

#include "engine/CellGrid.h"
#include "engine/EngineReporter.h"
#include "engine/FillOrders.h"
#include "engine/Finishing.h"
#include "engine/LibraryRecords.h"
#include "engine/MosaicPlan.h"
#include "engine/MosaicState.h"
#include "engine/TileRender.h"
#include "engine/WorkingBitmaps.h"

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
};

// The built mosaic, read by the dynamics and the cinema until the next build.
struct MosaicState {
    MosaicPlan Plan;  // the grid, CellVisible, the cell measurements, the choices
    PlacedTileList PlacedTiles;
    cv::Mat Mosaic;  // 24-bit, as rendered and finished
    StartTile Start;
    FillOrders Orders;
    int FrameBorder = 0;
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

// PrepareSource, PlaceTiles and the tile frame for the start size, as
// "Initiate Mosaic" runs them once the library is analysed (and the gray
// map, for engine 4, is in bitmaps.GrayMap).
BuildResult BuildMosaic(const MosaicSettings& settings, const LibraryRecords& library,
                        WorkingBitmaps& bitmaps, MosaicState& state, const BuildServices& services);

}  // namespace tesselux
