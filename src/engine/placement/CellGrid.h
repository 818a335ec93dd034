#pragma once

#include <optional>
#include <string>

#include "engine/placement/EngineReporter.h"

namespace tesselux {

// The grid a mosaic is built on. Cell index k is 1-based and counts column
// by column: k = column * Rows + row + 1.
struct CellGrid {
    // Every per-cell array of the data model holds this many cells.
    static constexpr int kMaxCells = 7500;

    float ShapeRatio = 0.67f;  // tile width / height, single precision
    int CellWidth = 0;
    int CellHeight = 0;
    int Columns = 0;
    int Rows = 0;
    int MosaicWidth = 0;
    int MosaicHeight = 0;

    int CellCount() const { return Columns * Rows; }
    int Index(int column, int row) const { return column * Rows + row + 1; }
    int ColumnOf(int k) const { return (k - 1) / Rows; }
    int RowOf(int k) const { return (k - 1) % Rows; }
};

// The three size controls.
struct GridControls {
    double CellSpin = 48;    // tile width in pixels, 24..96
    double AmountSpin = 40;  // tiles across, 16..96
    int ShapeBar = 75;       // tile width / height in hundredths, 56..178
};

// ShapeBar / 100 in single precision.
float ShapeRatioOf(int shapeBar);

// Why a source picture gives no usable grid.
enum class GridFault {
    None,
    NoSource,      // no source size (or no cell size)
    FarTooTall,    // even one column of tiles would exceed the cell limit
    NoRows,        // so wide and low that the rows round to zero
    TooManyCells,  // over the cell limit; the grid is still given
};

struct GridCheck {
    std::optional<CellGrid> grid;  // none for NoSource, FarTooTall and NoRows
    GridFault fault = GridFault::None;
    std::string problem;  // the message naming the cause; empty without a fault
};

// The grid for a source picture, its sizes computed in 64 bits, so an
// extreme source is refused before anything is allocated for it.
GridCheck CheckGrid(const GridControls& controls, float shapeRatio, int sourceWidth,
                    int sourceHeight);

// The grid for a source picture, also when it is over the cell limit. No
// grid without a source size, for a source far too thin or tall, or when the
// rows round to zero: the caller keeps its earlier values.
std::optional<CellGrid> ComputeGrid(const GridControls& controls, float shapeRatio, int sourceWidth,
                                    int sourceHeight);

// Empty when the grid fits the per-cell arrays, else the message that
// refuses the build, naming the cell count and the limit.
std::string GridLimitProblem(const CellGrid& grid);

// The caption of the shape bar's label: "Portrait" or "Landscape" (texts
// 127, 128) and the ratio as "%3.2f", or the named shapes "Square 1:1",
// "Portrait 3:4", "Landscape 4:3", "Landscape 16:9" and "Portrait 9:16".
// The ratio is written with `decimalSeparator`.
std::string ShapeLabel(int shapeBar, const TextLookup& text, char decimalSeparator = '.');

// "Mosaic size (pixels): W x H" (text 131) for the size controls.
std::string MosaicSizeLabel(const CellGrid& grid, const TextLookup& text);

struct StartTile {
    int Width = 0;
    int Height = 0;
};

// The size a photo starts its fly-in with: the largest rectangle of the tile
// shape within 95 % of the mosaic, scaled by StartSizeBar (20..100). Nothing
// (0 x 0) for an empty mosaic.
StartTile ComputeStartTile(int mosaicWidth, int mosaicHeight, const CellGrid& grid,
                           int startSizeBar);

}  // namespace tesselux
