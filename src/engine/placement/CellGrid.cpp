/*
 * Turns the size controls and a source picture's size into a cell grid, and builds the captions
 * shown beside the controls. CheckGrid refuses missing or absurd sizes, rounds tile width and
 * tiles across, derives tile height from the shape and rows from the source's aspect. A grid over
 * the cell limit is still returned, with the message of GridLimitProblem; ComputeGrid keeps only
 * the grid. ComputeStartTile sizes a photo's fly-in from the mosaic and cell shapes.
 */
#include "engine/placement/CellGrid.h"

#include <cstdio>

#include "common/Rounding.h"

namespace tesselux {

// Divided in double and narrowed once: bar 75 gives 0.75f.
float ShapeRatioOf(int shapeBar) { return static_cast<float>(shapeBar / 100.0); }

namespace {

std::string SourceSize(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

}  // namespace

GridCheck CheckGrid(const GridControls& controls, float shapeRatio, int sourceWidth,
                    int sourceHeight) {
    GridCheck check;
    // Each refusal clears the grid, so a grid is present only with the faults None and
    // TooManyCells.
    const auto refuse = [&check](GridFault fault, std::string problem) {
        check.grid.reset();
        check.fault = fault;
        check.problem = std::move(problem);
        return check;
    };
    const auto noSource = [&refuse] {
        return refuse(GridFault::NoSource, "No source picture is loaded.");
    };
    // The negated test refuses a NaN ratio as well.
    if (sourceWidth <= 0 || sourceHeight <= 0 || !(shapeRatio > 0.0f)) {
        return noSource();
    }
    // The controls are clamped to their ranges; anything far outside them
    // is no size at all.
    constexpr double kLargestControl = 10000;
    // Negated so that NaN controls are refused too.
    if (!(controls.CellSpin >= 0.5 && controls.CellSpin <= kLargestControl &&
          controls.AmountSpin >= 0.5 && controls.AmountSpin <= kLargestControl)) {
        return noSource();
    }
    CellGrid grid;
    grid.ShapeRatio = shapeRatio;
    grid.CellWidth = Round(controls.CellSpin);
    grid.Columns = Round(controls.AmountSpin);
    // Width 48 and ratio 0.75 give a height of 64.
    const double cellHeight = grid.CellWidth / static_cast<double>(shapeRatio);
    if (!(cellHeight >= 0.5 && cellHeight <= kLargestControl) || grid.CellWidth <= 0 ||
        grid.Columns <= 0) {
        return noSource();
    }
    grid.CellHeight = Round(cellHeight);
    // The product of columns and source height is an integer; the rest is
    // computed in double precision, left to right.
    const long long tall = static_cast<long long>(grid.Columns) * sourceHeight;
    // Example: 40 columns over a 3000 x 4000 source with 48 x 64 tiles give 160000 / 3000 * 48 /
    // 64 = 40 rows.
    const double rows = static_cast<double>(tall) / sourceWidth * grid.CellWidth / grid.CellHeight;
    // More rows than the limit has cells: no number of columns can help, and
    // the sizes would overflow long before the limit refused them.
    if (!(rows < CellGrid::kMaxCells + 0.5)) {
        return refuse(GridFault::FarTooTall, "The source picture (" +
                                                 SourceSize(sourceWidth, sourceHeight) +
                                                 ") is far too thin and tall for a mosaic.");
    }
    grid.Rows = Round(rows);
    if (grid.Rows <= 0) {
        return refuse(GridFault::NoRows, "The source picture (" +
                                             SourceSize(sourceWidth, sourceHeight) +
                                             ") is far too wide and low for a mosaic: it "
                                             "gives no row of tiles.");
    }
    // With the controls and the rows bounded, every size fits an int.
    grid.MosaicWidth = grid.Columns * grid.CellWidth;
    grid.MosaicHeight = grid.Rows * grid.CellHeight;
    check.grid = grid;
    // A grid over the limit is kept beside its message and the TooManyCells fault.
    check.problem = GridLimitProblem(grid);
    check.fault = check.problem.empty() ? GridFault::None : GridFault::TooManyCells;
    return check;
}

std::optional<CellGrid> ComputeGrid(const GridControls& controls, float shapeRatio, int sourceWidth,
                                    int sourceHeight) {
    // The fault and message are dropped, so a TooManyCells grid comes back like a good one.
    return CheckGrid(controls, shapeRatio, sourceWidth, sourceHeight).grid;
}

std::string GridLimitProblem(const CellGrid& grid) {
    // The count is taken in 64 bits so that it cannot overflow before the comparison.
    const long long cells = static_cast<long long>(grid.Columns) * grid.Rows;
    if (cells <= CellGrid::kMaxCells) {
        return {};
    }
    return "The mosaic would have " + std::to_string(grid.Columns) + " x " +
           std::to_string(grid.Rows) + " = " + std::to_string(cells) +
           " cells, more than the limit of " + std::to_string(CellGrid::kMaxCells) +
           "; choose fewer tiles across or a wider tile shape.";
}

std::string ShapeLabel(int shapeBar, const TextLookup& text, char decimalSeparator) {
    // Text 126 is used only for the square bar value 100.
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
    std::snprintf(number, sizeof number, "%3.2f", static_cast<double>(ratio));
    // Bar 120 gives "1.20" with text 128; every other bar under 100 takes text 127.
    std::string label = text(ratio < 1.0f ? 127 : 128) + " " + number;
    // Every dot in the label is replaced, including any in the looked-up text.
    for (char& c : label) {
        if (c == '.') {
            c = decimalSeparator;
        }
    }
    return label;
}

std::string MosaicSizeLabel(const CellGrid& grid, const TextLookup& text) {
    // The sizes come from cell sizes times counts, not from MosaicWidth and MosaicHeight.
    return text(131) + " " + std::to_string(grid.CellWidth * grid.Columns) + " x " +
           std::to_string(grid.CellHeight * grid.Rows);
}

StartTile ComputeStartTile(int mosaicWidth, int mosaicHeight, const CellGrid& grid,
                           int startSizeBar) {
    StartTile tile;
    if (mosaicWidth <= 0 || mosaicHeight <= 0 || grid.CellWidth <= 0 || grid.CellHeight <= 0) {
        return tile;
    }
    const double mosaicShape = static_cast<double>(mosaicWidth) / mosaicHeight;
    const double cellShape = static_cast<double>(grid.CellWidth) / grid.CellHeight;
    // A mosaic wider in shape than a tile is bound by its height, else by its width: 1920 x 1280
    // with 48 x 64 cells gives 1216 high and 1216 * 48 / 64 = 912 wide, and bar 50 then makes it
    // 456 x 608.
    if (mosaicShape > cellShape) {
        tile.Height = Round(0.95 * mosaicHeight);
        tile.Width = Round(static_cast<double>(tile.Height) * grid.CellWidth / grid.CellHeight);
    } else {
        tile.Width = Round(0.95 * mosaicWidth);
        tile.Height = Round(static_cast<double>(tile.Width) * grid.CellHeight / grid.CellWidth);
    }
    tile.Width = Round(tile.Width * (startSizeBar / 100.0));
    tile.Height = Round(tile.Height * (startSizeBar / 100.0));
    return tile;
}

}  // namespace tesselux
