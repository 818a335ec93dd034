#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "engine/library/LibraryRecords.h"
#include "engine/placement/CandidateSearch.h"
#include "engine/placement/CellGrid.h"
#include "engine/placement/EngineReporter.h"

namespace tesselux {

class Clock;
class RandomGenerator;

// The colour engines, by their position in the engine list.
enum class ColourEngine {
    RandomPlacement = 0,
    OptimizedDistribution = 1,
    ForceAllTiles = 2,
    FullyRandomized = 3,
    ScrambleSource = 4,
    KeepOriginal = 5,
    // Not greedy: likeness and variety weighed together over the whole grid
    // (engine/bestfit).
    BestFit = 6,
};

// What the engine passes work on: the candidate lists, the picture chosen
// for each cell (1-based, entry 0 unused) and N, the spread of candidates.
struct EngineWork {
    const CellGrid& grid;
    CandidateTable& candidates;
    std::vector<int>& chosen;
    int spread;  // N; the lists hold up to 2N
    RandomGenerator& random;
    EngineReporter& reporter;

    // A rank of Random(2N) + 1, kept within cell k's list.
    int RandomRank(int k) const;
    void Choose(int k, int rank);
};

// A random permutation of 1..n in positions 1..n (position 0 holds 0):
// random keys sorted with the Shell sort, the numbers as companion.
std::vector<int> ShuffleNumbers(int n, RandomGenerator& random);

enum class NeighbourRule { Second, Random };

// Inner cells that show the same picture as one of their eight neighbours
// step to another candidate, up to `passLimit` passes or until a pass
// changes nothing. Border cells are compared but never changed.
void RemoveNeighbourRepeats(EngineWork& work, NeighbourRule rule, int passLimit);

// Engine 1: repeats within windows of radius 2, 4, .. 14 move to other
// candidates; an iteration stands only when the mean distance between
// repeated pictures in the windows does not fall.
void SpreadRepeats(EngineWork& work);

// Engine 2: random ranks within the DistBar position, then cells in random
// order take their best candidate no cell shows yet, until every library
// picture is shown. Reseeds the generator from `clock` first (none: no
// reseed, for reproducible runs).
void ForceAllTiles(EngineWork& work, int distBar, int libraryCount, const Clock* clock);

// Engine 4: each library picture, darkest first and pass after pass, goes
// to the first free cell of exactly its level in the gray map (red channel,
// one pixel per cell; cells outside the map count as level 0, never
// matched); then neighbour repeats are removed at random.
void ExactGrayMatch(EngineWork& work, const LibraryRecords& library, const cv::Mat& grayMap);

}  // namespace tesselux
