#include "common/Rounding.h"

#include <cmath>

namespace tesselux {

std::int64_t Round64(double value) {
    // Explicit rather than std::nearbyint, so the result never depends on the
    // floating-point rounding mode somebody else may have set.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    auto result = static_cast<std::int64_t>(floor);
    if (fraction > 0.5) {
        ++result;
    } else if (fraction == 0.5 && (result % 2) != 0) {
        ++result;
    }
    return result;
}

}  // namespace tesselux
