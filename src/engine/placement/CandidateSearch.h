#pragma once

#include <cstdint>
#include <vector>

#include "engine/library/LibraryRecords.h"
#include "engine/library/RegionAnalysis.h"

namespace tesselux {

// The candidate lists of every cell: CandidateMatrix[r][k] is the picture
// number of cell k's r-th best candidate, r = 1..Length(k). Ranks that the
// engines pick or step to always lie in 1..Length(k).
class CandidateTable {
public:
    CandidateTable() = default;
    // `capacity` is 2N, the longest list kept (at least 1).
    CandidateTable(int cells, int capacity);

    int Capacity() const { return capacity_; }
    int Length(int k) const { return length_[static_cast<size_t>(k)]; }
    int Picture(int rank, int k) const {
        return matrix_[static_cast<size_t>(k) * capacity_ + static_cast<size_t>(rank - 1)];
    }
    void SetPicture(int rank, int k, int picture) {
        matrix_[static_cast<size_t>(k) * capacity_ + static_cast<size_t>(rank - 1)] =
            static_cast<std::uint16_t>(picture);
    }
    void SetList(int k, const std::vector<int>& pictures);

    // CandidateRank[k]: the rank of the candidate now chosen for cell k.
    std::vector<int> CandidateRank;

private:
    int capacity_ = 1;
    std::vector<std::uint16_t> matrix_;
    std::vector<std::uint16_t> length_;
};

// The library's 27 region means per picture in rank order, packed for the
// distance sums. Built once per placement.
class RankedFeatures {
public:
    explicit RankedFeatures(const LibraryRecords& library);
    // |library - cell| summed over the nine regions and three channels.
    int Distance(int rank, const std::uint8_t* cell) const;
    static std::vector<std::uint8_t> Pack(const RegionColours& colours);

private:
    std::vector<std::uint8_t> features_;
};

// The first `length` entries, in order, of what the Shell sort of
// SortWithCompanion leaves in positions 1.. when it sorts positions 0..n of
// `values` (values[0] = 0 and all values >= 0) with the companion
// `companion`. Exact, ties included, without sorting the whole list when
// only a few entries are wanted.
std::vector<int> FirstSorted(const std::vector<int>& values, const std::vector<int>& companion,
                             int length);

// The search for one cell: the brightness window of quality q (0..100)
// around `greenLevel` gives the ranks LevelToRank[lo]..LevelToRank[hi]; the
// whole library when both are the same rank or q is 99. Candidates are
// ordered by colour distance with the Shell sort and the first
// min(count, capacity) (at least 1) are returned as picture numbers.
std::vector<int> SearchCandidates(const LibraryRecords& library, const RankedFeatures& features,
                                  const RegionColours& cell, int greenLevel, int quality,
                                  int capacity);

}  // namespace tesselux
