#pragma once

#include <cstdint>

namespace tesselux {

// Converts a real number to the nearest integer, halves going to the even
// neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Every real-to-integer
// conversion of the program goes through here: sizes, stored values, labels
// and timer intervals depend on it.
std::int64_t Round64(double value);

inline int Round(double value) { return static_cast<int>(Round64(value)); }

}  // namespace tesselux
