#pragma once

#include <array>
#include <string>
#include <vector>

namespace tesselux {

// The five-column text grid behind the photo list ("List of placed images"):
// row 0 holds the headers, rows 1..n the entries, and one empty spare row
// always follows the last entry.
class StringGrid {
public:
    static constexpr int ColumnCount = 5;
    using Row = std::array<std::string, ColumnCount>;

    StringGrid() : rows_(2) {}

    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Rows below 2 are raised to 2: the header and the spare row always exist.
    void SetRowCount(int count);
    const std::string& Cell(int column, int row) const { return rows_.at(row).at(column); }
    void SetCell(int column, int row, std::string text) { rows_.at(row).at(column) = std::move(text); }
    const Row& GetRow(int row) const { return rows_.at(row); }
    void SetRow(int row, Row cells) { rows_.at(row) = std::move(cells); }

    // Inserts `cells` as row `at` (1..RowCount()); the rows from there move
    // down one.
    void InsertRow(int at, Row cells);
    // Moves row `from` to position `to`; the rows between close up.
    void MoveRow(int from, int to);

    int ColumnWidth(int column) const { return widths_.at(column); }
    void SetColumnWidth(int column, int width) { widths_.at(column) = width; }

private:
    std::vector<Row> rows_;
    std::array<int, ColumnCount> widths_{64, 64, 64, 64, 64};
};

// What one change of the grid touched, so that the table on screen follows
// it row by row instead of being written out whole: at 5000 entries a whole
// rewrite is 20 000 cells on every placement.
struct GridChange {
    enum class Kind {
        Whole,     // any number of rows: show the grid afresh
        Rows,      // rows `first`..`last` hold new cells
        Inserted,  // a row was inserted at `first`
        Moved,     // row `first` moved to position `last`
    };
    Kind kind = Kind::Whole;
    int first = 0;
    int last = 0;

    static GridChange WholeGrid() { return {}; }
    static GridChange Row(int row) { return {Kind::Rows, row, row}; }
    static GridChange Insert(int at) { return {Kind::Inserted, at, at}; }
    static GridChange Move(int from, int to) { return {Kind::Moved, from, to}; }
};

}  // namespace tesselux
