#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "engine/placement/CellGrid.h"
#include "engine/placement/MosaicState.h"

namespace tesselux {

class RandomGenerator;

// The top-left cell of a block of the empty start (0-based). When a block
// is larger than the grid, the edge blocks start at negative positions;
// readers clip blocks to the grid.
struct BlockPosition {
    int Column = 0;
    int Row = 0;
};

// The random orders of an empty start, prepared at each build.
struct FillOrders {
    std::vector<BlockPosition> RebuildOrder;  // entries 0..RebuildLastIndex
    int RebuildLastIndex = -1;
    int RebuildPosition = 0;
    int RandomFillCount = 0;
};

// The side of a block of the empty start for a "Manyfold" position: 1..6.
// Positions outside the list (from a damaged file) are brought into it, so
// no loop over blocks ever steps by 0.
int BlockSide(int rebuildIndex);

// Blocks of s x s cells (s = RebuildBox index + 1) covering the grid, the
// right and bottom edges flush with blocks that overlap their neighbours,
// in a random order.
void PrepareBlockOrder(const CellGrid& grid, int rebuildIndex, RandomGenerator& random,
                       FillOrders& orders);

// For "Fully randomized": the cells in random order in PlacedTiles entries
// 1..RandomFillCount (X, Y, Index = position, Tile empty); cells that show no
// opaque white pixel of the mask (at mosaic size) are left out.
void PrepareCellFillOrder(const CellGrid& grid, const cv::Mat& sourceMask, RandomGenerator& random,
                          PlacedTileList& placedTiles, FillOrders& orders);

}  // namespace tesselux
