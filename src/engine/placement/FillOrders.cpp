/*
 * Prepares the two random orders an empty start draws from: blocks of cells for the "Manyfold"
 * rebuild, and single cells for "Fully randomized". Both give each entry a key from the random
 * generator and sort the keys with SortWithCompanion, so the companion array comes out in a random
 * order. The block order goes into FillOrders.RebuildOrder with RebuildPosition reset to 0. The
 * cell order is written into PlacedTiles entries 1..RandomFillCount, and cells the mask leaves out
 * go behind that count.
 */
#include "engine/placement/FillOrders.h"

#include <algorithm>

#include "common/Random.h"
#include "common/SortWithCompanion.h"
#include "engine/render/PictureOps.h"

namespace tesselux {

// Example: index 9 gives 6 and index -2 gives 1.
int BlockSide(int rebuildIndex) { return std::clamp(rebuildIndex, 0, 5) + 1; }

void PrepareBlockOrder(const CellGrid& grid, int rebuildIndex, RandomGenerator& random,
                       FillOrders& orders) {
    const int side = BlockSide(rebuildIndex);
    const int columns = grid.Columns;
    const int rows = grid.Rows;
    std::vector<BlockPosition> blocks;
    std::vector<int> keys;
    const auto append = [&](int column, int row) {
        blocks.push_back({column, row});
        keys.push_back(random.Random(columns * rows));
    };
    // Full blocks come first. With 7 x 5 cells and side 3 this gives (0,0) and (3,0). The edge
    // loops then add (4,0), (0,2) and (3,2), and the corner adds (4,2), so the leftover column 6
    // and rows 3..4 are covered by blocks that overlap their neighbours.
    for (int x = 0; x <= columns - side; x += side) {
        for (int y = 0; y <= rows - side; y += side) {
            append(x, y);
        }
    }
    if (columns % side > 0) {
        for (int y = 0; y <= rows - side; y += side) {
            append(columns - side, y);
        }
    }
    if (rows % side > 0) {
        for (int x = 0; x <= columns - side; x += side) {
            append(x, rows - side);
        }
    }
    if (columns % side > 0 || rows % side > 0) {
        append(columns - side, rows - side);
    }
    // With no block appended this is -1, so readers see an empty order.
    orders.RebuildLastIndex = static_cast<int>(blocks.size()) - 1;
    orders.RebuildPosition = 0;
    orders.RebuildOrder.clear();
    if (blocks.empty()) {
        return;
    }
    // Position 0 is an entry like the others here, not a sentinel.
    std::vector<int> companion(blocks.size());
    for (size_t i = 0; i < companion.size(); ++i) {
        companion[i] = static_cast<int>(i);
    }
    // The block indices travel with their keys, so the companion ends in key order and each
    // block's position is copied out once.
    SortWithCompanion(keys, companion, static_cast<std::uint16_t>(orders.RebuildLastIndex));
    for (const int entry : companion) {
        orders.RebuildOrder.push_back(blocks[static_cast<size_t>(entry)]);
    }
}

void PrepareCellFillOrder(const CellGrid& grid, const cv::Mat& sourceMask, RandomGenerator& random,
                          PlacedTileList& placedTiles, FillOrders& orders) {
    const int cells = grid.CellCount();
    // Entry 0 of both arrays is unused, so entry k belongs to cell k.
    std::vector<int> keys(static_cast<size_t>(cells) + 1, 0);
    std::vector<int> values(static_cast<size_t>(cells) + 1, 0);
    for (int k = 1; k <= cells; ++k) {
        keys[static_cast<size_t>(k)] = random.Random(cells);
        values[static_cast<size_t>(k)] = k;
    }
    orders.RandomFillCount = cells;

    // Without a mask every cell counts as opaque.
    cv::Mat mask =
        sourceMask.empty() ? cv::Mat(1, 1, CV_8UC4, cv::Scalar::all(255)) : To32Bit(sourceMask);
    // The mask is brought to mosaic size so that the cell rectangles below, measured in mosaic
    // pixels, index it directly. Without a mask the single white pixel becomes an all-white bitmap
    // and every cell is kept.
    Resample(mask, grid.MosaicWidth, grid.MosaicHeight, ResampleKind::Draft);
    for (int k = 1; k <= cells; ++k) {
        // The cell's pixels and the next column and row, as far as the
        // bitmap reaches.
        const int left = grid.ColumnOf(k) * grid.CellWidth;
        const int top = grid.RowOf(k) * grid.CellHeight;
        const int right = std::min(left + grid.CellWidth, mask.cols - 1);
        const int bottom = std::min(top + grid.CellHeight, mask.rows - 1);
        bool opaque = false;
        for (int y = top; y <= bottom && !opaque; ++y) {
            const auto* line = mask.ptr<cv::Vec4b>(y);
            for (int x = left; x <= right && !opaque; ++x) {
                opaque = line[x] == cv::Vec4b(255, 255, 255, 255);
            }
        }
        if (!opaque) {
            // A key of 2 x cells lies above any key Random(cells) gives, which puts these cells at
            // the end once sorted. Lowering RandomFillCount keeps them out of the entries filled
            // below.
            keys[static_cast<size_t>(k)] = 2 * cells;
            --orders.RandomFillCount;
        }
    }
    SortWithCompanion(keys, values, static_cast<std::uint16_t>(cells));
    // The list only grows, so entries beyond the fill count keep what they held.
    if (placedTiles.size() < static_cast<size_t>(cells) + 1) {
        placedTiles.resize(static_cast<size_t>(cells) + 1);
    }
    // Example: with 4 cells where cell 3 shows no opaque pixel and the sorted values are 2, 4, 1,
    // 3, entries 1..3 get cells 2, 4 and 1 with Index 1..3.
    for (int m = 1; m <= orders.RandomFillCount; ++m) {
        TPlaced& entry = placedTiles[static_cast<size_t>(m)];
        const int cell = values[static_cast<size_t>(m)];
        entry.X = grid.ColumnOf(cell);
        entry.Y = grid.RowOf(cell);
        entry.Index = m;
        entry.Tile.clear();
    }
}

}  // namespace tesselux
