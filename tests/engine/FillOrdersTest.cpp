/*
 * Tests the fill orders used to rebuild a mosaic. PrepareBlockOrder splits the grid into square
 * blocks whose side follows from a manyfold setting and lists them in shuffled order.
 * PrepareCellFillOrder lists the cells to fill one by one, leaving out the ones the mask hides.
 * One FillOrders is reused across calls, and each call replaces what the last one left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/Random.h"
#include "engine/placement/FillOrders.h"

namespace tesselux {
namespace {

// Cells are 4 by 3 pixels, so the mosaic is exactly columns × 4 by rows × 3.
CellGrid Grid(int columns, int rows) {
    CellGrid grid;
    grid.Columns = columns;
    grid.Rows = rows;
    grid.CellWidth = 4;
    grid.CellHeight = 3;
    grid.MosaicWidth = columns * 4;
    grid.MosaicHeight = rows * 3;
    return grid;
}

// Block start positions as a set, so order and duplicates don't matter.
std::set<std::pair<int, int>> Positions(const FillOrders& orders) {
    std::set<std::pair<int, int>> positions;
    for (const BlockPosition& block : orders.RebuildOrder) {
        positions.insert({block.Column, block.Row});
    }
    return positions;
}

TEST(FillOrdersTest, ManyfoldOutsideItsListStillStepsByWholeBlocks) {
    // A position of -1 once made blocks of side 0: the loop never ended.
    RandomGenerator random(4);
    FillOrders orders;
    PrepareBlockOrder(Grid(3, 2), -1, random, orders);
    // Six cells give a last index of 5.
    EXPECT_EQ(orders.RebuildLastIndex, 5);  // single cells
    PrepareBlockOrder(Grid(10, 7), 40, random, orders);
    EXPECT_EQ(BlockSide(40), 6);
    // With side 6, the 10 columns get blocks starting at 0 and 10 − 6 = 4, and the 7 rows at 0 and
    // 1, making four blocks.
    EXPECT_EQ(orders.RebuildLastIndex, 3);  // 6 x 6 blocks, edges flush
}

TEST(FillOrdersTest, BlocksCoverTheGridWithFlushEdges) {
    RandomGenerator random(4);
    FillOrders orders;
    // Manyfold 2 gives blocks of side 3, as the starts show.
    PrepareBlockOrder(Grid(10, 7), 2, random, orders);
    EXPECT_EQ(orders.RebuildLastIndex, 11);
    EXPECT_EQ(orders.RebuildPosition, 0);
    // Columns start at 0, 3, 6 and 7 = 10 − 3; rows start at 0, 3 and 4 = 7 − 3. Four by three
    // makes 12 blocks.
    EXPECT_EQ(Positions(orders), (std::set<std::pair<int, int>>{{0, 0},
                                                                {0, 3},
                                                                {3, 0},
                                                                {3, 3},
                                                                {6, 0},
                                                                {6, 3},  // regular
                                                                {7, 0},
                                                                {7, 3},  // right
                                                                {0, 4},
                                                                {3, 4},
                                                                {6, 4},     // bottom
                                                                {7, 4}}));  // corner

    // Side 3 divides 9 by 6 evenly: 3 by 2 blocks, with no edge blocks.
    PrepareBlockOrder(Grid(9, 6), 2, random, orders);
    EXPECT_EQ(orders.RebuildLastIndex, 5);
    EXPECT_EQ(Positions(orders).size(), 6u);

    // Manyfold 0 gives single cells, 20 blocks here.
    PrepareBlockOrder(Grid(5, 4), 0, random, orders);
    EXPECT_EQ(orders.RebuildLastIndex, 19);
    EXPECT_EQ(Positions(orders).size(), 20u);
}

TEST(FillOrdersTest, BlockOrderIsShuffled) {
    RandomGenerator random(8);
    FillOrders orders;
    // 1200 single cells; their listed order being unsorted shows the shuffle.
    PrepareBlockOrder(Grid(40, 30), 0, random, orders);
    std::vector<std::pair<int, int>> listed;
    for (const BlockPosition& block : orders.RebuildOrder) {
        listed.push_back({block.Column, block.Row});
    }
    EXPECT_FALSE(std::is_sorted(listed.begin(), listed.end()));
}

TEST(FillOrdersTest, CellFillOrderLeavesOutTransparentCells) {
    const CellGrid grid = Grid(4, 3);
    RandomGenerator random(2);
    // Entries 1 to 12, with index 0 unused. Each starts with a tile name and the index 100 + m, so
    // the reset can be seen.
    PlacedTileList placed(13);
    for (int m = 1; m <= 12; ++m) {
        placed[static_cast<size_t>(m)].Tile = "picture";
        placed[static_cast<size_t>(m)].Index = 100 + m;
    }
    FillOrders orders;
    // Opaque everywhere: every cell, each once.
    PrepareCellFillOrder(grid, cv::Mat(9, 16, CV_8UC4, cv::Scalar::all(255)), random, placed,
                         orders);
    EXPECT_EQ(orders.RandomFillCount, 12);
    std::set<std::pair<int, int>> cells;
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(placed[static_cast<size_t>(m)].Index, m);
        EXPECT_EQ(placed[static_cast<size_t>(m)].Tile, "");
        cells.insert({placed[static_cast<size_t>(m)].X, placed[static_cast<size_t>(m)].Y});
    }
    EXPECT_EQ(cells.size(), 12u);

    // The first column transparent (one pixel of the second column counts
    // for it, as the check reaches one pixel past the cell).
    placed[10].Index = 110;
    cv::Mat mask(9, 16, CV_8UC4, cv::Scalar::all(255));
    // The first five pixel columns get zero in their first three channels, while the fourth
    // channel stays 255.
    mask(cv::Rect(0, 0, 5, 9)).setTo(cv::Scalar(0, 0, 0, 255));
    PrepareCellFillOrder(grid, mask, random, placed, orders);
    // The first column's three cells, one per row, drop out: 12 − 3 = 9.
    EXPECT_EQ(orders.RandomFillCount, 9);
    for (int m = 1; m <= 9; ++m) {
        EXPECT_NE(placed[static_cast<size_t>(m)].X, 0) << m;
    }
    EXPECT_EQ(placed[10].Index, 110);  // beyond the fill order: as placed
}

}  // namespace
}  // namespace tesselux
