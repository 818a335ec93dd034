/*
 * Carries out the grid's row operations while keeping the header row in place. SetRowCount never
 * goes below two rows, and InsertRow and MoveRow refuse row 0 and throw std::out_of_range for
 * positions outside the grid.
 */
#include "config/records/StringGrid.h"

#include <algorithm>
#include <stdexcept>

namespace tesselux {

void StringGrid::SetRowCount(int count) { rows_.resize(static_cast<std::size_t>(std::max(count, 2))); }

void StringGrid::InsertRow(int at, Row cells) {
    if (at < 1 || at > RowCount()) {
        throw std::out_of_range("StringGrid::InsertRow");
    }
    rows_.insert(rows_.begin() + at, std::move(cells));
}

void StringGrid::MoveRow(int from, int to) {
    if (from < 1 || to < 1 || from >= RowCount() || to >= RowCount()) {
        throw std::out_of_range("StringGrid::MoveRow");
    }
    const auto source = rows_.begin() + from;
    const auto target = rows_.begin() + to;
    // Rotating moves the strings, it copies none.
    if (from < to) {
        // Example: from 2 to 5 turns the rows at 2, 3, 4, 5 into the old 3, 4, 5, 2.
        std::rotate(source, source + 1, target + 1);
    } else if (to < from) {
        std::rotate(target, source, source + 1);
    }
}

}  // namespace tesselux
