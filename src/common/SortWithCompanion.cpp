#include "common/SortWithCompanion.h"

#include <cassert>
#include <utility>

namespace tesselux {

void SortWithCompanion(std::span<int> values, std::span<int> companion, std::uint16_t n) {
    assert(values.size() > n && companion.size() > n);
    const int count = n;
    for (int gap = count / 2; gap > 0; gap /= 2) {
        for (int i = 0; i <= count - gap; ++i) {
            int j = i;
            while (values[j] > values[j + gap]) {
                std::swap(values[j], values[j + gap]);
                std::swap(companion[j], companion[j + gap]);
                // Stepping below the gap restarts the comparison at position
                // 0, not at j mod gap; the order of equal keys depends on it.
                j = j > gap ? j - gap : 0;
            }
        }
    }
}

}  // namespace tesselux
