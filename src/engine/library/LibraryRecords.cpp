/*
 * Sizes and fills the library records, then derives their brightness order. SortLibraryByKey turns
 * LibraryKey from a per-picture array into a per-rank one and records which picture sits at each
 * rank. BuildLevelToRank reads the sorted keys, so it must run after the sort.
 */
#include "engine/library/LibraryRecords.h"

#include <algorithm>
#include <numeric>

#include "common/Rounding.h"
#include "common/SortWithCompanion.h"

namespace tesselux {

// Every array gets count + 1 elements, so that pictures are numbered from 1.
void LibraryRecords::Resize(int count) {
    LibraryCount = count;
    const auto size = static_cast<size_t>(count) + 1;
    LibraryFiles.resize(size);
    LibraryRed.resize(size);
    LibraryGreen.resize(size);
    LibraryBlue.resize(size);
    LibraryKey.resize(size);
    LibraryOrder.resize(size);
}

// .at throws for an index past the current size, so Resize must have made room for the picture
// first.
void LibraryRecords::StoreMeasurement(int index, const RegionMeasurement& measured) {
    LibraryRed.at(index) = measured.Colours.Red;
    LibraryGreen.at(index) = measured.Colours.Green;
    LibraryBlue.at(index) = measured.Colours.Blue;
    LibraryKey.at(index) = measured.Key;
}

RegionColours LibraryRecords::ColoursOf(int picture) const {
    return {LibraryRed.at(picture), LibraryGreen.at(picture), LibraryBlue.at(picture)};
}

void SortLibraryByKey(LibraryRecords& library) {
    const int count = library.LibraryCount;
    std::vector<int> companion(static_cast<size_t>(count) + 1);
    // The companion starts as 0..count, so after the sort companion[rank] is the picture number
    // whose key moved to that rank.
    std::iota(companion.begin(), companion.end(), 0);
    library.LibraryKey[0] = 0;
    SortWithCompanion(library.LibraryKey, companion, static_cast<std::uint16_t>(count));
    for (int rank = 1; rank <= count; ++rank) {
        library.LibraryOrder[rank] = companion[rank];
    }
}

void BuildLevelToRank(LibraryRecords& library) {
    auto& table = library.LevelToRank;
    table.fill(1);
    table[255] = library.LibraryCount;
    for (int rank = 1; rank <= library.LibraryCount; ++rank) {
        // Key 12849 gives level 128 (128.49 rounded). Only the first, darkest rank at a level is
        // kept, and a level holding rank 1 looks unset, so it is filled like a gap.
        const int level = std::clamp(Round(library.LibraryKey[rank] / 100.0), 0, 255);
        if (table[level] == 1) {
            table[level] = rank;
        }
    }
    for (int level = 2; level <= 255; ++level) {
        if (table[level] != 1) {
            continue;
        }
        int step = 1;
        while (level + step < 255 && table[level + step] == 1) {
            ++step;
        }
        // Level 255 itself can be unset (a library of one picture); the
        // search then stops past the table, whose last entry stands in.
        const int next = table[std::min(level + step, 255)];
        // With level 10 at rank 2, levels 11 and 12 unset and level 13 at rank 8, level 11 gets
        // round((2 + 8) / 2) = 5, and level 12 is then filled from 5 and 8.
        table[level] = Round((table[level - 1] + next) / 2.0);
    }
}

}  // namespace tesselux
