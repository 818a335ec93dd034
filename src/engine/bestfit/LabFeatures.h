#pragma once

#include <array>
#include <vector>

#include "engine/library/RegionAnalysis.h"

namespace tesselux {

struct LibraryRecords;

// One colour in CIELAB (D65 white), from an sRGB colour of 0..255 channels.
struct Lab {
    float L = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
};
Lab LabFromRgb(int red, int green, int blue);
// The CIE76 colour difference.
float DeltaE(const Lab& first, const Lab& second);

// The Best fit engine's view of a picture or a cell: its nine region means
// and its overall mean in CIELAB.
struct LabFeature {
    static constexpr int kRegions = 9;
    std::array<Lab, kRegions> Regions{};
    Lab Mean;
};
LabFeature LabFeatureOf(const RegionColours& colours);

// How unlike a tile is to a cell: the difference of the mean colours, which
// decides the look from afar, plus a quarter of the mean difference of the nine
// regions, which keeps edges and gradients in place.
float MatchCost(const LabFeature& cell, const LabFeature& tile);

// The squared difference of the mean colours: the fast first cut of
// candidates, as the mean weighs most in the match cost.
inline float MeanDistanceSquared(const LabFeature& cell, const LabFeature& tile) {
    const float dl = cell.Mean.L - tile.Mean.L;
    const float da = cell.Mean.a - tile.Mean.a;
    const float db = cell.Mean.b - tile.Mean.b;
    return dl * dl + da * da + db * db;
}

// The features of every picture by picture number (entry 0 unused).
std::vector<LabFeature> LabFeaturesOf(const std::vector<RegionColours>& colours);
// The same from the library analysis' region means.
std::vector<LabFeature> LibraryLabFeatures(const LibraryRecords& library);

}  // namespace tesselux
