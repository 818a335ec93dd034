/*
 * Converts the source and commercial tick lists to and from digit strings, one character per
 * position: '0' unticked, '1' ticked, and among sources '2' for the current one.
 */
#include "config/SourceSelection.h"

namespace tesselux {

namespace {

// Positions past the string's end read as '0', so a short string unticks the remaining entries.
char StateAt(const std::string& states, std::size_t position) {
    return position < states.size() ? states[position] : '0';
}

}  // namespace

// Any character but '0' ticks a source, and only the first '2' becomes current; with none it stays
// -1. E.g. "0121" ticks positions 1 to 3 and makes 2 current.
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

// Only '1' ticks a commercial; the count and first ticked index are rebuilt from scratch.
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

}  // namespace tesselux
