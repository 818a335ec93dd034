#pragma once

#include <array>
#include <cstdint>

#include <opencv2/core.hpp>

namespace tesselux {

// Bin i = 1..64 sums the levels 4i - 4 .. 4i - 1; entry 0 is unused.
using BinCounts = std::array<int, 65>;

// The preview controls of the grayscale page: their sizes in pixels and the
// colour behind the histogram.
struct GrayPreviewLayout {
    cv::Size Histogram{400, 200};           // Hist32
    int GrayScaleWidth = 400;               // Gray32, 20 pixels high
    cv::Size Reconstruction{300, 225};      // Recon32: the gray map is fitted into it
    std::uint32_t ButtonFace = 0x00F0F0F0;  // window colour 0x00BBGGRR
};

// What the histogram shows: the bins of the cells and of the library, the
// two totals and the largest bin of each as a share of its total.
struct HistogramFigures {
    const BinCounts& cellBins;
    const BinCounts& libraryBins;
    int cells = 0;
    int pictures = 0;
    float peakCellShare = 0.0f;
    float peakLibraryShare = 0.0f;
};

// Hist32 (32-bit): cell bars grow upward from the middle line, library bars
// downward; the tallest bar reaches two thirds of 100 pixels. With
// `trueRatio` both sets are scaled to the larger of the two totals, so the
// smaller set shows correspondingly shorter bars. Empty for a control
// without area.
cv::Mat DrawHistogramPreview(const HistogramFigures& figures, cv::Size size, bool trueRatio,
                             std::uint32_t buttonFace);

// Gray32 (32-bit): `width` x 20 pixels running from dark to white.
cv::Mat DrawGrayScalePreview(int width);

// Recon32 (32-bit): the gray map box-resampled to the mosaic's proportions,
// as wide as the control when the grid has fewer rows than columns, else as
// high as the control.
cv::Mat DrawReconstructionPreview(const cv::Mat& grayMap, cv::Size control, float shapeRatio);

}  // namespace tesselux
