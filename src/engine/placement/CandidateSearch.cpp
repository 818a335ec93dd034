/*
 * Finds each cell's candidate pictures by colour likeness. RankedFeatures packs every library
 * picture's 27 region means into 32-byte rows addressed by rank. SearchCandidates packs the cell
 * the same way, sums absolute differences over a brightness window of ranks, and asks FirstSorted
 * for the closest ranks in the order the Shell sort of SortWithCompanion gives. The ranks become
 * picture numbers through LibraryOrder, so RankedFeatures must come from the same library.
 * CandidateTable keeps such lists per cell, each with a length and a current rank.
 */
#include "engine/placement/CandidateSearch.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/SortWithCompanion.h"

namespace tesselux {

namespace {

// Padding to 32 lets Distance read two whole 16-byte blocks per side; the padding is zero in both,
// so it adds nothing to the sum.
constexpr int kStride = 32;  // 27 means and 5 zero bytes

// Below this size the whole list is simply sorted.
constexpr int kSmallList = 64;

}  // namespace

// Index 0 of each per-cell array is unused, hence cells + 1. Every list starts with length 1 and
// rank 1 over zero entries, and a capacity below 1 becomes 1 so rank 1 always has a slot.
CandidateTable::CandidateTable(int cells, int capacity)
    : CandidateRank(static_cast<size_t>(cells) + 1, 1),
      capacity_(std::max(capacity, 1)),
      matrix_((static_cast<size_t>(cells) + 1) * static_cast<size_t>(capacity_), 0),
      length_(static_cast<size_t>(cells) + 1, 1) {}

void CandidateTable::SetList(int k, const std::vector<int>& pictures) {
    // An empty list still gets length 1 and leaves rank 1 as it was; a list longer than the
    // capacity keeps only its first capacity pictures.
    const int length = std::clamp(static_cast<int>(pictures.size()), 1, capacity_);
    length_[static_cast<size_t>(k)] = static_cast<std::uint16_t>(length);
    for (int rank = 1; rank <= length && rank <= static_cast<int>(pictures.size()); ++rank) {
        SetPicture(rank, k, pictures[static_cast<size_t>(rank - 1)]);
    }
}

std::vector<std::uint8_t> RankedFeatures::Pack(const RegionColours& colours) {
    std::vector<std::uint8_t> packed(kStride, 0);
    int at = 0;
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            packed[static_cast<size_t>(at++)] = static_cast<std::uint8_t>(colours.Red[x][y]);
            packed[static_cast<size_t>(at++)] = static_cast<std::uint8_t>(colours.Green[x][y]);
            packed[static_cast<size_t>(at++)] = static_cast<std::uint8_t>(colours.Blue[x][y]);
        }
    }
    return packed;
}

RankedFeatures::RankedFeatures(const LibraryRecords& library)
    : features_((static_cast<size_t>(library.LibraryCount) + 1) * kStride, 0) {
    // Row 0 stays zero; row r holds the picture LibraryOrder[r], so Distance takes a rank, not a
    // picture number.
    for (int rank = 1; rank <= library.LibraryCount; ++rank) {
        const auto packed = Pack(library.ColoursOf(library.LibraryOrder[rank]));
        std::copy(packed.begin(), packed.end(),
                  features_.begin() + static_cast<ptrdiff_t>(rank) * kStride);
    }
}

// `cell` must point to 32 readable bytes, as Pack returns.
int RankedFeatures::Distance(int rank, const std::uint8_t* cell) const {
    const std::uint8_t* picture = features_.data() + static_cast<size_t>(rank) * kStride;
#if defined(__SSE2__)
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picture));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picture + 16));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell + 16));
    // Each _mm_sad_epu8 leaves one sum in each 64-bit half, so the low half totals bytes 0..7 and
    // 16..23 and the high half the rest. A half is at most 16 * 255 = 4080, so word 4 holds the
    // whole high sum.
    const __m128i sums = _mm_add_epi64(_mm_sad_epu8(a0, b0), _mm_sad_epu8(a1, b1));
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
#else
    int sum = 0;
    for (int i = 0; i < kStride; ++i) {
        sum += std::abs(picture[i] - cell[i]);
    }
    return sum;
#endif
}

std::vector<int> FirstSorted(const std::vector<int>& values, const std::vector<int>& companion,
                             int length) {
    const int n = static_cast<int>(values.size()) - 1;
    length = std::clamp(length, 0, n);
    // Short lists, or requests for half the list or more, are sorted in full copies: n = 50, or
    // length 60 of n = 100, takes this path.
    if (n <= kSmallList || length * 2 >= n) {
        std::vector<int> sortedValues = values;
        std::vector<int> sortedCompanion = companion;
        SortWithCompanion(sortedValues, sortedCompanion, static_cast<std::uint16_t>(n));
        return {sortedCompanion.begin() + 1, sortedCompanion.begin() + 1 + length};
    }
    // With values[0] the smallest, every pass of the Shell sort is a stable
    // sort of each chain of positions that share their remainder by the gap.
    // The entries whose value is at most the length-th smallest always fill
    // the front of their chains, so their positions after each pass follow
    // from their own values and positions alone: the passes are replayed on
    // them only.
    std::vector<int> ordered(values.begin() + 1, values.end());
    // threshold is the length-th smallest of values 1..n; ties can put more than length entries at
    // or below it.
    std::nth_element(ordered.begin(), ordered.begin() + (length - 1), ordered.end());
    const int threshold = ordered[static_cast<size_t>(length - 1)];

    struct Entry {
        int value;
        int position;
        int companion;
    };
    std::vector<Entry> tracked;
    // The sentinel at position 0 is tracked too, as it belongs to chain 0 in every pass.
    for (int position = 0; position <= n; ++position) {
        if (position == 0 || values[static_cast<size_t>(position)] <= threshold) {
            tracked.push_back({values[static_cast<size_t>(position)], position,
                               companion[static_cast<size_t>(position)]});
        }
    }
    for (int gap = n / 2; gap > 0; gap /= 2) {
        std::sort(tracked.begin(), tracked.end(), [gap](const Entry& a, const Entry& b) {
            const int chainA = a.position % gap;
            const int chainB = b.position % gap;
            if (chainA != chainB) {
                return chainA < chainB;
            }
            if (a.value != b.value) {
                return a.value < b.value;
            }
            return a.position < b.position;
        });
        int slot = 0;
        for (size_t i = 0; i < tracked.size(); ++i) {
            const int chain = tracked[i].position % gap;
            // Within a chain the s-th tracked entry by value, then position, takes slot s: with
            // gap 50, the second entry of chain 23 goes to 23 + 50 = 73.
            slot = (i > 0 && tracked[i - 1].position % gap == chain) ? slot + 1 : 0;
            tracked[i].position = chain + gap * slot;
        }
    }
    // After the gap-1 pass the tracked entries hold positions 0, 1, 2 .. in order; entry 0 is the
    // sentinel, and at least length more follow it.
    std::sort(tracked.begin(), tracked.end(),
              [](const Entry& a, const Entry& b) { return a.position < b.position; });
    std::vector<int> first;
    first.reserve(static_cast<size_t>(length));
    for (int i = 1; i <= length; ++i) {
        first.push_back(tracked[static_cast<size_t>(i)].companion);
    }
    return first;
}

std::vector<int> SearchCandidates(const LibraryRecords& library, const RankedFeatures& features,
                                  const RegionColours& cell, int greenLevel, int quality,
                                  int capacity) {
    // greenLevel 120 and quality 10 give levels 104..136; both ends are clamped to 0..255.
    const int low = std::max(greenLevel - quality - 6, 0);
    const int high = std::min(greenLevel + quality + 6, 255);
    int first = library.LevelToRank[static_cast<size_t>(low)];
    int last = library.LevelToRank[static_cast<size_t>(high)];
    if (first == last || quality == 99) {
        first = 1;
        last = library.LibraryCount;
    }
    if (last < first) {  // only a damaged table could do this
        std::swap(first, last);
    }
    const int count = last - first + 1;
    const auto packedCell = RankedFeatures::Pack(cell);
    // Index 0 stays 0 with companion 0, the sentinel FirstSorted expects.
    std::vector<int> distances(static_cast<size_t>(count) + 1, 0);
    std::vector<int> ranks(static_cast<size_t>(count) + 1, 0);
    for (int i = 1; i <= count; ++i) {
        const int rank = first + i - 1;
        distances[static_cast<size_t>(i)] = features.Distance(rank, packedCell.data());
        ranks[static_cast<size_t>(i)] = rank;
    }
    const int length = std::max(1, std::min(count, capacity));
    std::vector<int> pictures = FirstSorted(distances, ranks, length);
    for (int& entry : pictures) {
        entry = library.LibraryOrder[static_cast<size_t>(entry)];
    }
    return pictures;
}

}  // namespace tesselux
