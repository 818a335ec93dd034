/*
 * Converts the tick vectors of a SourceSelection to and from the digit strings kept in the
 * settings file, and steps through ticked entries with NextInBox. '0' means unticked, '1' ticked,
 * and for sources '2' marks the current one. The apply functions never resize the vectors: extra
 * characters are ignored and missing ones read as '0', so the vectors must already have their list
 * sizes.
 */
#include "config/folders/SourceSelection.h"

namespace tesselux {

namespace {

char StateAt(const std::string& states, std::size_t position) {
    return position < states.size() ? states[position] : '0';
}

}  // namespace

// Any character other than '0' ticks a source, and the first '2' becomes current. Example: "1021"
// gives ticks {1,0,1,1} and current 2; with no '2', current stays -1.
void ApplySourcesString(const std::string& states, SourceSelection& selection) {
    selection.currentSource = -1;
    for (std::size_t p = 0; p < selection.sourceTicks.size(); ++p) {
        const char state = StateAt(states, p);
        selection.sourceTicks[p] = state != '0';
        if (state == '2' && selection.currentSource < 0) {
            selection.currentSource = static_cast<int>(p);
        }
    }
}

// Only '1' ticks a commercial; the count and the first ticked index are rebuilt from the string.
// Example: "0110" gives a count of 2 and an index of 1.
void ApplyCommercialsString(const std::string& states, SourceSelection& selection) {
    selection.commercialCount = 0;
    selection.commercialIndex = -1;
    for (std::size_t p = 0; p < selection.commercialTicks.size(); ++p) {
        const bool ticked = StateAt(states, p) == '1';
        selection.commercialTicks[p] = ticked;
        if (ticked) {
            ++selection.commercialCount;
            if (selection.commercialIndex < 0) {
                selection.commercialIndex = static_cast<int>(p);
            }
        }
    }
}

std::string SourcesString(const SourceSelection& selection) {
    std::string states;
    for (const bool ticked : selection.sourceTicks) {
        states += ticked ? '1' : '0';
    }
    // The current position is written as '2' whatever its tick: ticks {1,0,1} with current 1 give
    // "121".
    if (selection.currentSource >= 0 &&
        selection.currentSource < static_cast<int>(states.size())) {
        states[static_cast<std::size_t>(selection.currentSource)] = '2';
    }
    return states;
}

std::string CommercialsString(const SourceSelection& selection) {
    std::string states;
    for (const bool ticked : selection.commercialTicks) {
        states += ticked ? '1' : '0';
    }
    return states;
}

// Moves to index+1, wrapping to 0 when that passes count-1 or is negative, then scans forward to a
// tick, stopping at count-1. If it stops there unticked, it scans again from 0. Example with count
// 4 and ticks {0,1,0,0}: index 1 goes to 2, the scan ends unticked at 3, and the search from 0
// returns 1. With no ticks at all, the result is count-1.
int NextInBox(int index, int count, const std::vector<bool>& ticks) {
    if (count <= 0) {
        return index;
    }
    const auto ticked = [&](int i) { return i >= 0 && i < static_cast<int>(ticks.size()) && ticks[static_cast<size_t>(i)]; };
    const auto searchFrom = [&](int i) {
        while (!ticked(i) && i < count - 1) {
            ++i;
        }
        return i;
    };
    index = index + 1 > count - 1 || index + 1 < 0 ? 0 : index + 1;
    index = searchFrom(index);
    if (ticked(index) || index != count - 1) {
        return index;
    }
    return searchFrom(0);
}

}  // namespace tesselux
