/*
 * Chooses the cell that a new photo replaces. Each cell's 3 x 3 colours are compared with the
 * photo's, and excluded cells get kExclusionDistance. The distances are sorted together with their
 * cell numbers, SelectFromRange sets how many of the best stay candidates, and a random draw picks
 * among them. The chosen cell's placed record is stamped with the round and the tile path. The
 * round advances once no counted record lags behind it.
 */
#include "dynamics/live/ReplacementChoice.h"

#include <cstdlib>
#include <numeric>

#include "common/Random.h"
#include "common/SortWithCompanion.h"
#include "config/texts/InterfaceTexts.h"
#include "dynamics/console/ConsoleLabels.h"
#include "engine/placement/MosaicBuilder.h"

namespace tesselux {

namespace {

// Sum of absolute differences over 9 regions and 3 channels: 0 for identical colours, at most
// 6885.
int ColourDistance(const RegionColours& a, const RegionColours& b) {
    int sum = 0;
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            sum += std::abs(a.Red[x][y] - b.Red[x][y]) + std::abs(a.Green[x][y] - b.Green[x][y]) +
                   std::abs(a.Blue[x][y] - b.Blue[x][y]);
        }
    }
    return sum;
}

// The placed-tile entry of each cell (the last one when several name it).
std::vector<int> EntryOfCell(const MosaicState& mosaic, int cells) {
    // Slot 0 is unused, and a 0 entry means the cell has no placed record. The loop starts at 1,
    // so PlacedTiles[0] is skipped, and an out-of-range Index is ignored.
    std::vector<int> entry(static_cast<size_t>(cells) + 1, 0);
    for (size_t m = 1; m < mosaic.PlacedTiles.size(); ++m) {
        const int k = mosaic.PlacedTiles[m].Index;
        if (k >= 1 && k <= cells) {
            entry[static_cast<size_t>(k)] = static_cast<int>(m);
        }
    }
    return entry;
}

}  // namespace

int SelectFromRange(const std::vector<int>& sorted, int relaxBar) {
    // The factor is 0.4 at relaxBar 0. With sorted = [_, 100, 120, 300]: i=1 gives 1 > 0.4, i=2
    // gives 0.83 > 0.4, and i=3 gives 0.33, so the result is 3. Once relaxBar reaches 100 the
    // factor is at least 1, the ratio at i=1 no longer exceeds it, and the range is 1.
    const double factor = relaxBar * 0.006 + 0.4;
    const int last = static_cast<int>(sorted.size()) - 1;
    int i = 1;
    // A best distance of 0 stops the loop at once, giving a range of 1.
    while (i < last && sorted[1] > 0 &&
           static_cast<double>(sorted[1]) / static_cast<double>(sorted[static_cast<size_t>(i)]) > factor) {
        ++i;
    }
    return i;
}

Replacement FindReplacement(const RegionColours& photo, MosaicState& mosaic, int relaxBar,
                            const std::string& tilePath, RandomGenerator& random) {
    const CellGrid& grid = mosaic.Plan.Grid;
    const int cells = grid.CellCount();
    Replacement result;
    result.Cells = cells;
    // An empty grid, or colours not measured for every cell 1..cells, returns Cell 0 with only
    // Cells set.
    if (cells <= 0 || mosaic.Plan.CellColours.size() < static_cast<size_t>(cells) + 1) {
        return result;
    }
    const std::vector<int> entryOf = EntryOfCell(mosaic, cells);
    const auto visible = [&](int k) {
        return k < static_cast<int>(mosaic.Plan.CellVisible.size()) &&
               mosaic.Plan.CellVisible[static_cast<size_t>(k)] != 0;
    };
    bool anyVisible = false;
    // When no cell is visible, the visibility exclusion is dropped and every cell competes on
    // colour alone.
    for (int k = 1; k <= cells && !anyVisible; ++k) {
        anyVisible = visible(k);
    }
    // A cell whose record already carries the current round is excluded until the round advances.
    const auto replacedThisRound = [&](int k) {
        const int m = entryOf[static_cast<size_t>(k)];
        return m > 0 && mosaic.PlacedTiles[static_cast<size_t>(m)].New == mosaic.ReplaceRound;
    };

    std::vector<int> distance(static_cast<size_t>(cells) + 1, 0);
    std::vector<int> companion(static_cast<size_t>(cells) + 1, 0);
    for (int k = 1; k <= cells; ++k) {
        companion[static_cast<size_t>(k)] = k;
        int d = ColourDistance(photo, mosaic.Plan.CellColours[static_cast<size_t>(k)]);
        // Excluded cells are still sorted, but they land after every real distance because
        // 10,000,000 exceeds 6885.
        if ((anyVisible && !visible(k)) || replacedThisRound(k)) {
            d = kExclusionDistance;
        }
        distance[static_cast<size_t>(k)] = d;
    }
    // The companion array is sorted alongside the distances, so each sorted position still names
    // its cell.
    SortWithCompanion(distance, companion, static_cast<std::uint16_t>(cells));
    const int range = SelectFromRange(distance, relaxBar);
    const int chosen = companion[static_cast<size_t>(random.Random(range) + 1)];

    result.Cell = chosen;
    result.TargetX = grid.ColumnOf(chosen) * grid.CellWidth;
    result.TargetY = grid.RowOf(chosen) * grid.CellHeight;
    // A cell without a placed record can be chosen, but nothing is stamped, so it never counts
    // toward the round.
    if (const int m = entryOf[static_cast<size_t>(chosen)]; m > 0) {
        TPlaced& record = mosaic.PlacedTiles[static_cast<size_t>(m)];
        record.Tile = tilePath;
        record.New = mosaic.ReplaceRound;
    }

    int replaced = 0;
    bool waiting = false;
    // The round is complete when no counted record has New below ReplaceRound. While any cell is
    // visible, records with Alpha set are not counted.
    for (size_t m = 1; m < mosaic.PlacedTiles.size(); ++m) {
        const TPlaced& record = mosaic.PlacedTiles[m];
        replaced += record.New == mosaic.ReplaceRound ? 1 : 0;
        const bool counts = anyVisible ? !record.Alpha : true;
        waiting = waiting || (counts && record.New < mosaic.ReplaceRound);
    }
    result.Replaced = replaced;
    if (!waiting) {
        // Raising the round makes every cell eligible again on the next call.
        ++mosaic.ReplaceRound;
    }
    return result;
}

std::string ReplacedLabel(const Replacement& replacement, const InterfaceTexts& texts) {
    return CountText(texts.Text(kReplacedKey), replacement.Replaced, replacement.Cells);
}

}  // namespace tesselux
