#pragma once

#include <array>
#include <string>
#include <vector>

namespace tesselux {

// The four-column text grid behind the photo list ("List of placed images"):
// row 0 holds the headers, rows 1..n the entries, and one empty spare row
// always follows the last entry.
class StringGrid {
public:
    static constexpr int ColumnCount = 4;
    using Row = std::array<std::string, ColumnCount>;

    StringGrid() : rows_(2) {}

    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Rows below 2 are raised to 2: the header and the spare row always exist.
    void SetRowCount(int count);
    const std::string& Cell(int column, int row) const { return rows_.at(row).at(column); }
    void SetCell(int column, int row, std::string text) { rows_.at(row).at(column) = std::move(text); }
    const Row& GetRow(int row) const { return rows_.at(row); }

    int ColumnWidth(int column) const { return widths_.at(column); }
    void SetColumnWidth(int column, int width) { widths_.at(column) = width; }

private:
    std::vector<Row> rows_;
    std::array<int, ColumnCount> widths_{64, 64, 64, 64};
};

}  // namespace tesselux
