/*
 * Turns sRGB region means into CIELAB features and scores how unlike a tile is to a cell. Each
 * colour goes through a once-built linear-light table, the standard sRGB-to-XYZ matrix for D65
 * white and the CIELAB curve. LabFeatureOf applies that to the nine regions and to the rounded
 * mean of their channels, and MatchCost weighs the two. The vector builders fill entries 1..n by
 * picture number and leave entry 0 at its zero default.
 */
#include "engine/bestfit/LabFeatures.h"

#include <algorithm>
#include <cmath>

#include "engine/library/LibraryRecords.h"

namespace tesselux {

namespace {

// sRGB channel 0..255 -> linear light, once.
const std::array<float, 256>& LinearTable() {
    // A function-local static, so the 256 entries are computed on first use only, and the
    // initialisation is thread-safe under C++11 rules.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            values[static_cast<size_t>(i)] =
                static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return values;
    }();
    return table;
}

// The CIELAB f(t): cube root above epsilon, else the linear segment kappa·t/116 + 16/116, which
// meets the cube root at epsilon so dark colours stay finite and smooth.
float LabCurve(float t) {
    constexpr float kEpsilon = 216.0f / 24389.0f;
    constexpr float kKappa = 24389.0f / 27.0f;
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0f) / 116.0f;
}

}  // namespace

Lab LabFromRgb(int red, int green, int blue) {
    const auto& linear = LinearTable();
    // Out-of-range channels are clamped before indexing, so −5 reads entry 0 and 300 reads entry
    // 255.
    const float r = linear[static_cast<size_t>(std::clamp(red, 0, 255))];
    const float g = linear[static_cast<size_t>(std::clamp(green, 0, 255))];
    const float b = linear[static_cast<size_t>(std::clamp(blue, 0, 255))];
    // D65 white, normalised.
    const float x = (0.4124564f * r + 0.3575761f * g + 0.1804375f * b) / 0.95047f;
    const float y = 0.2126729f * r + 0.7151522f * g + 0.0721750f * b;
    const float z = (0.0193339f * r + 0.1191920f * g + 0.9503041f * b) / 1.08883f;
    const float fx = LabCurve(x);
    const float fy = LabCurve(y);
    const float fz = LabCurve(z);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

float DeltaE(const Lab& first, const Lab& second) {
    const float dl = first.L - second.L;
    const float da = first.a - second.a;
    const float db = first.b - second.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

LabFeature LabFeatureOf(const RegionColours& colours) {
    LabFeature feature;
    int red = 0;
    int green = 0;
    int blue = 0;
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            // Column x, row y lands at x*3+y for cells and tiles alike, so MatchCost compares like
            // regions.
            const size_t region = static_cast<size_t>(x * 3 + y);
            const Lab lab = LabFromRgb(colours.Red[x][y], colours.Green[x][y], colours.Blue[x][y]);
            feature.Regions[region] = lab;
            red += colours.Red[x][y];
            green += colours.Green[x][y];
            blue += colours.Blue[x][y];
        }
    }
    // The mean is the Lab of the rounded average sRGB channels, not the average of the nine Lab
    // values; reds summing 1000 give lround(111.1) = 111.
    feature.Mean = LabFromRgb(static_cast<int>(std::lround(red / 9.0)),
                              static_cast<int>(std::lround(green / 9.0)),
                              static_cast<int>(std::lround(blue / 9.0)));
    return feature;
}

float MatchCost(const LabFeature& cell, const LabFeature& tile) {
    float regions = 0.0f;
    for (size_t r = 0; r < LabFeature::kRegions; ++r) {
        regions += DeltaE(cell.Regions[r], tile.Regions[r]);
    }
    // Example: a mean ΔE of 10 and region ΔEs summing 36 give 10 + 0.25 × 36 / 9 = 11.
    return DeltaE(cell.Mean, tile.Mean) + 0.25f * regions / LabFeature::kRegions;
}

std::vector<LabFeature> LabFeaturesOf(const std::vector<RegionColours>& colours) {
    std::vector<LabFeature> features(colours.size());
    for (size_t picture = 1; picture < colours.size(); ++picture) {
        features[picture] = LabFeatureOf(colours[picture]);
    }
    return features;
}

std::vector<LabFeature> LibraryLabFeatures(const LibraryRecords& library) {
    std::vector<LabFeature> features(static_cast<size_t>(library.LibraryCount) + 1);
    for (int picture = 1; picture <= library.LibraryCount; ++picture) {
        features[static_cast<size_t>(picture)] = LabFeatureOf(library.ColoursOf(picture));
    }
    return features;
}

}  // namespace tesselux
