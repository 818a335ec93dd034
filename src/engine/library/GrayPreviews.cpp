/*
 * Draws three small BGRA preview bitmaps: a two-sided histogram of cell and library bins, a
 * left-to-right gray ramp, and a gray map resampled to fit a control at the tile shape. Each
 * returns an empty Mat for sizes or counts below one, and the first two paint through FillRect,
 * which clips to the bitmap.
 */
#include "engine/library/GrayPreviews.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "common/Rounding.h"
#include "engine/render/PictureOps.h"

namespace tesselux {

namespace {

// Scalars follow the bitmap's BGRA channel order, hence the spelled-out red, green and blue.
const cv::Scalar kCellBar(128, 128, 108, 255);     // red 108, green 128, blue 128
const cv::Scalar kLibraryBar(158, 138, 108, 255);  // red 108, green 138, blue 158
const cv::Scalar kLineGray(127, 127, 127, 255);

cv::Scalar OpaqueWindowColour(std::uint32_t colour) {
    // Bits 16–23 fill channel 0, blue in this bitmap, bits 8–15 green and bits 0–7 red; alpha is
    // always 255.
    return {static_cast<double>((colour >> 16) & 0xFF), static_cast<double>((colour >> 8) & 0xFF),
            static_cast<double>(colour & 0xFF), 255};
}

// Fills from (left, top) up to but not including (right, bottom), clipped
// to the bitmap; adjacent bars thus share no pixel column.
void FillRect(cv::Mat& bitmap, int left, int top, int right, int bottom, const cv::Scalar& colour) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, bitmap.cols);
    bottom = std::min(bottom, bitmap.rows);
    if (right > left && bottom > top) {
        bitmap(cv::Rect(left, top, right - left, bottom - top)).setTo(colour);
    }
}

}  // namespace

cv::Mat DrawHistogramPreview(const HistogramFigures& figures, cv::Size size, bool trueRatio,
                             std::uint32_t buttonFace) {
    const int w = size.width;
    const int h = size.height;
    if (w < 1 || h < 1 || figures.cells < 1 || figures.pictures < 1) {
        return {};
    }
    cv::Mat bitmap(h, w, CV_8UC4, OpaqueWindowColour(buttonFace));
    const int middle = Round(h / 2.0);
    // A bar's height is 100 × (bin / total) / (1.5 × larger peak), so a bin whose share equals 1.5
    // times the larger peak would reach 100 pixels.
    const float headroom = 1.5f * std::max(figures.peakCellShare, figures.peakLibraryShare);
    const double pixelsPerShare = 100.0 / headroom;
    // The true ratio puts both sets on the scale of the larger total: the
    // smaller set's bars shrink by the ratio of the totals.
    double cellDivisor = 1.0;
    double libraryDivisor = 1.0;
    if (trueRatio) {
        // Example: 1000 cells and 250 pictures give a ratio of 4, dividing library bars by 4; 250
        // cells and 1000 pictures give 0.25, dividing cell bars by 4.
        const double ratio = static_cast<double>(figures.cells) / figures.pictures;
        if (ratio > 1.0) {
            libraryDivisor = ratio;
        } else {
            cellDivisor = 1.0 / ratio;
        }
    }
    for (int i = 1; i <= 64; ++i) {
        // Bin i covers levels 4i − 4 to 4i scaled by w/255; with w = 255 it runs from pixel 4i − 4
        // to 4i, so bin 64 ends at 256 and is clipped to the width.
        const int x0 = Round((4 * i - 4) * w / 255.0);
        const int x1 = Round(4 * i * w / 255.0);
        const int top = Round(middle - pixelsPerShare * figures.cellBins[static_cast<size_t>(i)] /
                                           figures.cells / cellDivisor);
        // Cell bars grow upward and end at row middle − 3, library bars start at middle + 1,
        // leaving one blank row each side of the gray line at middle − 1.
        FillRect(bitmap, x0, top - 2, x1, middle - 2, kCellBar);
        const int bottom =
            Round(middle + pixelsPerShare * figures.libraryBins[static_cast<size_t>(i)] /
                               figures.pictures / libraryDivisor);
        FillRect(bitmap, x0, middle + 1, x1, bottom + 1, kLibraryBar);
    }
    FillRect(bitmap, 0, middle - 1, w, middle, kLineGray);
    cv::rectangle(bitmap, cv::Point(0, 0), cv::Point(w - 1, h - 1), kLineGray, 1);
    return bitmap;
}

cv::Mat DrawGrayScalePreview(int width) {
    if (width < 1) {
        return {};
    }
    constexpr int kHeight = 20;
    cv::Mat bitmap(kHeight, width, CV_8UC4, cv::Scalar(0, 0, 0, 255));
    for (int level = 0; level <= 255; ++level) {
        // Level n fills columns from (n − 1)·w/255 to n·w/255; with w = 255, column 0 gets level 1
        // and column 254 level 255, and level 0's span clips to nothing, leaving black.
        FillRect(bitmap, Round((level - 1) * width / 255.0), 0, Round(level * width / 255.0),
                 kHeight, cv::Scalar(level, level, level, 255));
    }
    return bitmap;
}

cv::Mat DrawReconstructionPreview(const cv::Mat& grayMap, cv::Size control, float shapeRatio) {
    if (grayMap.empty() || control.width < 1 || control.height < 1 || !(shapeRatio > 0.0f)) {
        return {};
    }
    const int columns = grayMap.cols;
    const int rows = grayMap.rows;
    int width = control.width;
    int height = control.height;
    // Wider maps keep the control's width, taller or square ones its height; 40 × 20 cells in a
    // 400-wide control at shape 1.5 give height 400 × 20 / 40 / 1.5 ≈ 133.
    if (rows < columns) {
        height = Round(static_cast<double>(control.width) * rows / columns / shapeRatio);
    } else {
        width = Round(static_cast<double>(control.height) * columns / rows * shapeRatio);
    }
    // Cloned first so resampling leaves the caller's map untouched.
    cv::Mat preview = grayMap.clone();
    Resample(preview, width, height, ResampleKind::Box);
    return preview;
}

}  // namespace tesselux
