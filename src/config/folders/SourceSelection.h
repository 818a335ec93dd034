#pragma once

#include <string>
#include <vector>

namespace tesselux {

// Which source pictures and commercials are ticked, and which are current.
// Positions are 0-based; -1 means none.
struct SourceSelection {
    std::vector<bool> sourceTicks;
    int currentSource = -1;
    std::vector<bool> commercialTicks;
    int commercialCount = 0;
    int commercialIndex = -1;
};

// The check-state strings of the settings file. "Sources": one character per
// source picture, "1" ticked, "0" not, "2" the current one. "Commercials":
// "1" ticked, "0" not. Applying pads a short string with "0" and ignores
// characters beyond the list.
void ApplySourcesString(const std::string& states, SourceSelection& selection);
void ApplyCommercialsString(const std::string& states, SourceSelection& selection);
// The next ticked entry after `index`, cyclically; the last entry when none
// is ticked.
int NextInBox(int index, int count, const std::vector<bool>& ticks);

std::string SourcesString(const SourceSelection& selection);
std::string CommercialsString(const SourceSelection& selection);

}  // namespace tesselux
