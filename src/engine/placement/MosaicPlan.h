#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "engine/library/LibraryRecords.h"
#include "engine/library/RegionAnalysis.h"
#include "engine/placement/CandidateSearch.h"
#include "engine/placement/CellGrid.h"
#include "engine/placement/ColourEngines.h"
#include "engine/placement/EngineReporter.h"

namespace tesselux {

class Clock;
class RandomGenerator;

// The placement controls.
struct PlacementSettings {
    ColourEngine Engine = ColourEngine::RandomPlacement;  // EngineBox
    int Quality = 90;                                     // Qbar, 0..100
    int Distance = 6;                                     // DistBar, 0..15
    int Threads = 0;  // threads for measuring cells and searching; 0 = one per core
};

// Which picture goes into which cell, and the working state that decided it.
// Per-cell arrays are indexed by cell k = 1..cells (entry 0 unused); the
// render list by position m = 1..cells.
struct MosaicPlan {
    CellGrid Grid;
    // The 3 x 3 means and mean green of each cell of the stretched source,
    // kept for the replacement choice of the live show.
    std::vector<RegionColours> CellColours;
    std::vector<int> CellGreenLevel;
    CandidateTable Candidates;
    std::vector<int> Chosen;
    std::vector<unsigned char> CellVisible;
    // Cells ordered by picture, so each picture file is read once.
    std::vector<int> RenderCell;
    std::vector<int> RenderPicture;
};

// What the placement reads besides its controls.
struct PlanInputs {
    const LibraryRecords& library;
    const cv::Mat& stretchedSource;    // the source drawn at mosaic size, 24-bit
    const cv::Mat& sourceMask;         // the transparency mask, any size
    const cv::Mat* grayMap = nullptr;  // engine 4: one gray pixel per cell
    const Clock* clock = nullptr;      // engine 2 reseeds from it; none: no reseed
    RandomGenerator& random;
    EngineReporter& reporter;
};

// The source drawn stretched over the whole mosaic.
cv::Mat StretchSource(const cv::Mat& sourceBitmap, const CellGrid& grid);

// Measures every cell, searches its candidates, lets the colour engine
// choose and orders the cells by picture. The grid must fit the cell limit.
MosaicPlan PlanMosaic(const CellGrid& grid, const PlacementSettings& settings,
                      const PlanInputs& inputs);

}  // namespace tesselux
