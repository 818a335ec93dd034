#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/library/GrayPreviews.h"
#include "engine/library/LibraryRecords.h"
#include "engine/placement/CellGrid.h"

namespace tesselux {

class RandomGenerator;

// Counts by gray level 0..255.
using LevelCounts = std::array<int, 256>;

// 32-bit pixels as alpha, red, green, blue from the high byte down.
constexpr std::uint32_t kEmptySlot = 0xFFFF0000;   // opaque red
constexpr std::uint32_t kDemandSlot = 0xFF0000FF;  // opaque blue
constexpr std::uint32_t GrayPixel(int level) {
    const auto v = static_cast<std::uint32_t>(level);
    return 0xFF000000u | (v << 16) | (v << 8) | v;
}
constexpr int RedOf(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }

// A width x 256 bitmap of slots: row v holds the levels planned for the
// cells of level v, one slot per cell, from the left; the rest is empty.
class SlotBitmap {
public:
    SlotBitmap() = default;
    explicit SlotBitmap(int width)
        : width_(width), pixels_(static_cast<size_t>(width) * 256, kEmptySlot) {}

    int Width() const { return width_; }
    std::uint32_t& At(int slot, int level) { return pixels_[Offset(slot, level)]; }
    std::uint32_t At(int slot, int level) const { return pixels_[Offset(slot, level)]; }

private:
    size_t Offset(int slot, int level) const {
        return static_cast<size_t>(level) * static_cast<size_t>(width_) + static_cast<size_t>(slot);
    }
    int width_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// The controls the gray engine reads.
struct GraySettings {
    int Quality = 90;        // Qbar, 0..100: the refinement runs Q + 1 passes
    int Distance = 6;        // DistBar, 0..15: levels are dithered up to 2 x DistBar - 4 apart
    bool TrueRatio = false;  // CBTrueRatio: the histogram's bars on one common scale
    GrayPreviewLayout Previews;
};

// Everything one run of the gray engine leaves behind until the next run.
// CellGray is indexed by cell k = 1..cells (entry 0 unused).
struct GrayAnalysis {
    int Columns = 0;
    int Rows = 0;
    std::vector<int> CellGray{0};
    LevelCounts CellHistogram{};
    LevelCounts LibraryHistogram{};
    BinCounts CellBins{};
    BinCounts LibraryBins{};
    float PeakCellShare = 0.0f;
    float PeakLibraryShare = 0.0f;
    // After the matching the number of cells of each level; the
    // reconstruction counts it down as it hands out the slots.
    LevelCounts TargetCount{};
    int MaxSlots = 0;
    SlotBitmap SlotTable;
    cv::Mat GraySource;  // 32-bit, one gray pixel per cell
    int Quality = 0;     // the percentage GrayQLbl shows
    cv::Mat Hist32;
    cv::Mat Gray32;
    cv::Mat Recon32;
};

// GraySource: the source bicubic-resampled to one pixel per cell and made
// gray, 32-bit.
cv::Mat MakeGraySource(const cv::Mat& sourceBitmap, int columns, int rows);

// CellGray: the green channel of GraySource at each cell, column by column.
std::vector<int> CellLevels(const cv::Mat& graySource);

LevelCounts CountCellLevels(const std::vector<int>& cellGray);
// Pictures by their level round(LibraryKey / 100).
LevelCounts CountLibraryLevels(const LibraryRecords& library);
BinCounts SumBins(const LevelCounts& histogram);
// The largest bin divided by the total.
float PeakShare(const BinCounts& bins, int total);

// The supply of levels the library offers, scaled to the number of cells,
// handed out in level order to the cells in level order; cells beyond the
// supply keep their own level. MaxSlots and the assigned slots.
struct LevelMatch {
    int MaxSlots = 2;
    SlotBitmap Slots;
};
LevelMatch MatchLevels(const LevelCounts& cellHistogram, const LevelCounts& libraryHistogram);

// Dithering needs a spread distribution: no bin holding a tenth or more of
// the cells or of the library.
bool DitheringApplies(float peakCellShare, float peakLibraryShare);
// Exchanges assigned levels at random between cell levels up to
// 2 x distBar - 4 apart; nothing below a distance of 2.
void DitherSlots(SlotBitmap& slots, const LevelCounts& cellHistogram, int distBar,
                 RandomGenerator& random);

// 100 - round(b / 2.56), b the rounded mean distance between a level and
// the mean of the levels planned for its cells, over the levels with cells.
int GrayQualityPercent(const SlotBitmap& slots);
// "Gray quality: 87%"
std::string GrayQualityLabel(int percent);

// The gray map before refinement: the cells of each level take their row's
// slots from the last to the first, column by column. Counts `targetCount`
// down.
cv::Mat ReconstructGrayMap(const cv::Mat& graySource, const SlotBitmap& slots,
                           LevelCounts& targetCount);

// Q + 1 passes over the 2 x 2 blocks, alternately offset by one cell: each
// block takes the first of the 24 arrangements of its four levels that lies
// closest to the source.
void RefineGrayMap(cv::Mat& grayMap, const cv::Mat& graySource, int quality);

// What a run reads besides its controls.
struct GrayInputs {
    const CellGrid& grid;
    const LibraryRecords& library;
    const cv::Mat& sourceBitmap;
    RandomGenerator& random;
};

// The whole gray engine: fills `analysis` and the gray map (Columns x Rows,
// 32-bit, the level in every colour channel) and draws the previews. False,
// with both left as they were, without a source picture, without library
// pictures or for a grid beyond the cell limit.
bool BuildGrayMap(const GrayInputs& inputs, const GraySettings& settings, GrayAnalysis& analysis,
                  cv::Mat& grayMap);

}  // namespace tesselux
