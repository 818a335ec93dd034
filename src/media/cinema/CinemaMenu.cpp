/*
 * Turns the path menu's selection into the entry a run uses, and an entry into its family and
 * start pattern.
 */
#include "media/cinema/CinemaMenu.h"

#include <cmath>

#include "common/Random.h"

namespace tesselux {

int ResolvePathIndex(int selected, RandomGenerator& random, int entryCount) {
    if (selected == kRandomEffectEntry || selected < 0 || selected > entryCount - 1) {
        return random.Random(entryCount - 3) + 3;
    }
    return selected;
}

CinemaPath PathOfEntry(int index) {
    CinemaPath path;
    path.index = index;
    // Example: entry 54 gives family 5 and pattern 1; entries 0..2 truncate to family 0 with
    // pattern -3..-1.
    path.family = static_cast<int>(std::trunc((index - 3) / 10.0));
    path.pattern = index - 10 * path.family - 3;
    return path;
}

}  // namespace tesselux
