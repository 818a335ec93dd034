/*
 * Derives the mosaic's cell grid from the control values and the source picture's size, and
 * formats the labels and the limit message shown for it. ComputeGrid takes the cell width and
 * column count from the controls and the cell height from the shape ratio. It then chooses the row
 * count so that the mosaic keeps the source's proportions. ComputeStartTile sizes a single
 * cell-shaped tile to fit inside the mosaic.
 */
#include "engine/CellGrid.h"

#include <cstdio>

#include "common/Rounding.h"

namespace tesselux {

// The shape bar holds the ratio in hundredths, so 134 gives 1.34.
float ShapeRatioOf(int shapeBar) { return static_cast<float>(shapeBar / 100.0); }

std::optional<CellGrid> ComputeGrid(const GridControls& controls, float shapeRatio, int sourceWidth,
                                    int sourceHeight) {
    // The negated comparison also turns away a NaN ratio.
    if (sourceWidth <= 0 || sourceHeight <= 0 || !(shapeRatio > 0.0f)) {
        return std::nullopt;
    }
    CellGrid grid;
    grid.ShapeRatio = shapeRatio;
    grid.CellWidth = Round(controls.CellSpin);
    grid.Columns = Round(controls.AmountSpin);
    // The ratio is width over height: width 40 at ratio 1.34 gives about 29.85 before Round.
    grid.CellHeight = Round(grid.CellWidth / static_cast<double>(shapeRatio));
    if (grid.CellHeight <= 0 || grid.CellWidth <= 0 || grid.Columns <= 0) {
        return std::nullopt;
    }
    // The product of columns and source height is an integer; the rest is
    // computed in double precision, left to right.
    const long long tall = static_cast<long long>(grid.Columns) * sourceHeight;
    // Example: 60 columns of 40x40 cells over a 4000x3000 source give 180000/4000*40/40 = 45 rows,
    // which makes a 2400x1800 mosaic.
    grid.Rows = Round(static_cast<double>(tall) / sourceWidth * grid.CellWidth / grid.CellHeight);
    if (grid.Rows <= 0) {
        return std::nullopt;
    }
    grid.MosaicWidth = grid.Columns * grid.CellWidth;
    grid.MosaicHeight = grid.Rows * grid.CellHeight;
    return grid;
}

std::string GridLimitProblem(const CellGrid& grid) {
    // An empty string means the grid is within kMaxCells.
    if (grid.CellCount() <= CellGrid::kMaxCells) {
        return {};
    }
    return "The mosaic would have " + std::to_string(grid.Columns) + " x " +
           std::to_string(grid.Rows) + " = " + std::to_string(grid.CellCount()) +
           " cells, more than the limit of " + std::to_string(CellGrid::kMaxCells) +
           "; choose fewer tiles across or a wider tile shape.";
}

std::string ShapeLabel(int shapeBar, const TextLookup& text, char decimalSeparator) {
    // Five preset bar values show a named ratio; any other value shows the ratio itself as a
    // number.
    switch (shapeBar) {
        case 100:
            return text(126) + " 1:1";
        case 75:
            return text(127) + " 3:4";
        case 134:
            return text(128) + " 4:3";
        case 178:
            return text(128) + " 16:9";
        case 56:
            return text(127) + " 9:16";
        default:
            break;
    }
    const float ratio = ShapeRatioOf(shapeBar);
    char number[32];
    // Prints two decimals, so bar 120 prints 1.20.
    std::snprintf(number, sizeof number, "%3.2f", static_cast<double>(ratio));
    std::string label = text(ratio < 1.0f ? 127 : 128) + " " + number;
    // Every '.' in the whole label is replaced, including any in the looked-up text.
    for (char& c : label) {
        if (c == '.') {
            c = decimalSeparator;
        }
    }
    return label;
}

std::string MosaicSizeLabel(const CellGrid& grid, const TextLookup& text) {
    return text(131) + " " + std::to_string(grid.CellWidth * grid.Columns) + " x " +
           std::to_string(grid.CellHeight * grid.Rows);
}

StartTile ComputeStartTile(int mosaicWidth, int mosaicHeight, const CellGrid& grid,
                           int startSizeBar) {
    StartTile tile;
    // Without a usable size, the start tile keeps StartTile's default values.
    if (mosaicWidth <= 0 || mosaicHeight <= 0 || grid.CellWidth <= 0 || grid.CellHeight <= 0) {
        return tile;
    }
    const double mosaicShape = static_cast<double>(mosaicWidth) / mosaicHeight;
    const double cellShape = static_cast<double>(grid.CellWidth) / grid.CellHeight;
    // The cell shape fills 95% of the mosaic's tighter side. A 2400x1800 mosaic with 40x40 cells
    // is wider than a cell, so the tile is 1710 high and 1710 wide.
    if (mosaicShape > cellShape) {
        tile.Height = Round(0.95 * mosaicHeight);
        tile.Width = Round(static_cast<double>(tile.Height) * grid.CellWidth / grid.CellHeight);
    } else {
        tile.Width = Round(0.95 * mosaicWidth);
        tile.Height = Round(static_cast<double>(tile.Width) * grid.CellHeight / grid.CellWidth);
    }
    // The size is then scaled by the start-size bar in percent, so 50 turns 1710 into 855.
    tile.Width = Round(tile.Width * (startSizeBar / 100.0));
    tile.Height = Round(tile.Height * (startSizeBar / 100.0));
    return tile;
}

}  // namespace tesselux
