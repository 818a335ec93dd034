#pragma once

#include <optional>
#include <string>

namespace tesselux {

// Where a tile sits, as a guest reads it off the wall: the column as
// letters (A..Z, then AA, AB, ... for wide grids) and the row as a number,
// "C-12". Columns and rows given here count from 0; the label's letters
// start at A for the first column and its number at 1 for the top row.
std::string TileLabel(int column, int row);

struct CellPosition {
    int column = 0;  // from 0
    int row = 0;     // from 0
    bool operator==(const CellPosition&) const = default;
};

// The cell a label names ("c12", "C-12", " C 12 " are all read), or none
// when the text is no label.
std::optional<CellPosition> ParseTileLabel(const std::string& text);

}  // namespace tesselux
