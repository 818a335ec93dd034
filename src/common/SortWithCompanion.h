#pragma once

#include <cstdint>
#include <span>

namespace tesselux {

// Shell sort of positions 0..n of `values`, ascending, applying every
// exchange to `companion` as well. Equal values are never exchanged, and the
// exact sequence of exchanges decides where equal keys end up, so every
// ordered list of the program uses this one procedure. The count is a 16-bit
// value: larger counts wrap, as callers have always relied on lists far
// below that size. Both spans must hold at least n + 1 elements.
void SortWithCompanion(std::span<int> values, std::span<int> companion, std::uint16_t n);

}  // namespace tesselux
