#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/library/RegionAnalysis.h"

namespace tesselux {

// The measured library: arrays indexed from 1 (element 0 exists and stays
// empty), the per-picture colours by picture number, LibraryKey and
// LibraryOrder by brightness rank once the analysis has sorted them.
struct LibraryRecords {
    // The data model holds at most this many pictures.
    static constexpr int kMaxPictures = 5000;

    int LibraryCount = 0;
    std::vector<std::string> LibraryFiles{std::string()};
    std::vector<RegionGrid> LibraryRed{RegionGrid{}};
    std::vector<RegionGrid> LibraryGreen{RegionGrid{}};
    std::vector<RegionGrid> LibraryBlue{RegionGrid{}};
    // 100 x mean green (0..25500): by picture while measuring, by rank after.
    std::vector<int> LibraryKey{0};
    // Rank (1 = darkest) -> picture number.
    std::vector<int> LibraryOrder{0};
    // Green level 0..255 -> a rank (see BuildLevelToRank).
    std::array<int, 256> LevelToRank{};
    bool LibraryReady = false;

    // Sizes every array for `count` pictures; values of pictures that stay
    // are kept, new ones start at zero.
    void Resize(int count);
    void StoreMeasurement(int index, const RegionMeasurement& measured);
    RegionColours ColoursOf(int picture) const;
};

// Sorts LibraryKey ascending with the Shell sort (its order of equal keys
// included) and fills LibraryOrder from the exchanges.
void SortLibraryByKey(LibraryRecords& library);

// Maps each green level to the first (darkest) rank at that level, 1 meaning
// "unset", and fills the gaps from the dark end half-way between the value
// just filled and the next known one.
void BuildLevelToRank(LibraryRecords& library);

}  // namespace tesselux
