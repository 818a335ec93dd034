/*
 * Row counts below two are raised to two, keeping the header and spare rows.
 */
#include "config/StringGrid.h"

#include <algorithm>

namespace tesselux {

void StringGrid::SetRowCount(int count) { rows_.resize(static_cast<std::size_t>(std::max(count, 2))); }

}  // namespace tesselux
