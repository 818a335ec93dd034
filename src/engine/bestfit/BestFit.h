#pragma once

#include <vector>

#include "engine/library/RegionAnalysis.h"
#include "engine/placement/CellGrid.h"
#include "engine/placement/EngineReporter.h"

namespace tesselux {

struct LibraryRecords;
class RandomGenerator;

// The Best fit engine's controls.
struct BestFitSettings {
    // Two uses of one picture lie at least this many cells apart, counted
    // as the larger of the column and row steps (2: never side by side); 0
    // and 1 set no limit. Kept whenever the library has pictures enough.
    int MinDistance = 6;
    // What each earlier use of a picture adds to the cost of using it again,
    // in CIELAB difference units: 0 lets likeness alone decide.
    float RepeatCost = 1.0f;
    int Candidates = 24;  // the likeliest pictures kept per cell
    int Passes = 8;       // improvement passes at most
    int Threads = 0;      // for the candidate search; 0 = one per core
};

// Chooses a library picture for every cell (1-based, entry 0 unused) so that
// the sum over cells of the CIELAB match cost, plus the growing repeat
// cost, is as low as a local search finds: each cell first takes its
// cheapest allowed candidate, then cells take another candidate or swap
// pictures with another cell while the total falls. Depends only on its
// inputs and the generator's state, not on the number of threads.
// `cellColours` holds the 3 x 3 means of cells 1..cells, `tileColours`
// those of pictures 1..count as the tiles show them (see TileLooks).
std::vector<int> PlaceBestFit(const CellGrid& grid, const std::vector<RegionColours>& cellColours,
                              const std::vector<RegionColours>& tileColours,
                              const BestFitSettings& settings, RandomGenerator& random,
                              EngineReporter& reporter);
// The same on the library analysis' own colours.
std::vector<int> PlaceBestFit(const CellGrid& grid, const std::vector<RegionColours>& cellColours,
                              const LibraryRecords& library, const BestFitSettings& settings,
                              RandomGenerator& random, EngineReporter& reporter);

// The settings that the console's two placement bars give the engine: the
// distance bar is the minimum distance; the quality bar trades variety for
// likeness, 100 leaving the distance alone to spread the pictures.
BestFitSettings BestFitFromBars(int quality, int distance);

}  // namespace tesselux
