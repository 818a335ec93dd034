/*
 * Resizes, crops to a centred width-to-height ratio, converts to gray in place and changes the
 * channel count of 8-bit OpenCV pictures. Resample and CropToRatio replace the caller's matrix
 * with a new one. ToGray writes into the pixels it is given, and the two conversions return new
 * matrices.
 */
#include "engine/PictureOps.h"

#include <algorithm>
#include <array>

#include <opencv2/imgproc.hpp>

#include "common/Rounding.h"

namespace tesselux {

void Resample(cv::Mat& bitmap, int width, int height, ResampleKind kind) {
    // A target below one pixel becomes one; an empty picture or an unchanged size returns at once.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (bitmap.empty() || (bitmap.cols == width && bitmap.rows == height)) {
        return;
    }
    // Shrinking averages over each target pixel's footprint, so no source
    // pixel is ignored; enlarging interpolates (linear) or repeats (draft, box).
    const bool shrinking = width <= bitmap.cols && height <= bitmap.rows;
    // Shrinking needs both sides to stay no larger. When either side grows, the enlarging method
    // is used for the whole picture.
    int interpolation = cv::INTER_NEAREST;
    switch (kind) {
        case ResampleKind::Draft:
            interpolation = cv::INTER_NEAREST;
            break;
        case ResampleKind::Box:
            interpolation = shrinking ? cv::INTER_AREA : cv::INTER_NEAREST;
            break;
        case ResampleKind::Linear:
            interpolation = shrinking ? cv::INTER_AREA : cv::INTER_LINEAR;
            break;
    }
    cv::Mat scaled;
    cv::resize(bitmap, scaled, cv::Size(width, height), 0, 0, interpolation);
    bitmap = scaled;
}

void CropToRatio(cv::Mat& bitmap, float ratio) {
    const int w = bitmap.cols;
    const int h = bitmap.rows;
    // The negated test also turns away a NaN ratio.
    if (w <= 0 || h <= 0 || !(ratio > 0.0f)) {
        return;
    }
    const double shape = ratio;
    const double aspect = static_cast<double>(w) / h;
    if (aspect == shape) {
        return;
    }
    int newWidth = w;
    int newHeight = h;
    // ratio is width over height. For 400 x 300 at ratio 1, aspect 1.33 is wider, so newWidth =
    // 300 and the crop keeps columns 50 to 350. A ratio of 0.001 rounds newWidth to 0, which the
    // clamp then raises to 1.
    if (aspect > shape) {
        newWidth = Round(shape * h);
    } else {
        newHeight = Round(w / shape);
    }
    // A sliver of a picture still yields one pixel rather than an empty one.
    newWidth = std::clamp(newWidth, 1, w);
    newHeight = std::clamp(newHeight, 1, h);
    const int left = Round((w - newWidth) / 2.0);
    const int top = Round((h - newHeight) / 2.0);
    const int right = Round((w + newWidth) / 2.0);
    const int bottom = Round((h + newHeight) / 2.0);
    const cv::Rect rect(left, top, std::max(right - left, 1), std::max(bottom - top, 1));
    cv::Mat cropped;
    if (rect.width == newWidth && rect.height == newHeight) {
        // clone gives the result its own pixels instead of a view into the old picture.
        cropped = bitmap(rect).clone();
    } else {
        // Halves rounded to even can make the rectangle one pixel narrower
        // than the new size; the copy then stretches it.
        cv::resize(bitmap(rect), cropped, cv::Size(newWidth, newHeight), 0, 0, cv::INTER_NEAREST);
    }
    bitmap = cropped;
}

void ToGray(cv::Mat& bitmap) {
    // The weights are 0.299 for p[2], 0.587 for p[1] and 0.114 for p[0], the red, green and blue
    // of BGR order. A fourth, alpha channel keeps its value.
    CV_Assert(bitmap.depth() == CV_8U && (bitmap.channels() == 3 || bitmap.channels() == 4));
    // One table per channel keeps the rounding of the real formula exact.
    static const auto tables = [] {
        // Built once, on the first call, because tables is a static local.
        std::array<std::array<double, 256>, 3> t{};
        for (int v = 0; v < 256; ++v) {
            t[0][v] = 0.114 * v;
            t[1][v] = 0.587 * v;
            t[2][v] = 0.299 * v;
        }
        return t;
    }();
    const int channels = bitmap.channels();
    for (int y = 0; y < bitmap.rows; ++y) {
        uchar* p = bitmap.ptr<uchar>(y);
        for (int x = 0; x < bitmap.cols; ++x, p += channels) {
            const auto gray =
                static_cast<uchar>(Round(tables[2][p[2]] + tables[1][p[1]] + tables[0][p[0]]));
            p[0] = p[1] = p[2] = gray;
        }
    }
}

// One channel is spread to three and four lose their alpha. Any other count comes back as a deep
// copy, so the result never shares data with the input.
cv::Mat To24Bit(const cv::Mat& bitmap) {
    cv::Mat result;
    switch (bitmap.channels()) {
        case 1:
            cv::cvtColor(bitmap, result, cv::COLOR_GRAY2BGR);
            break;
        case 4:
            cv::cvtColor(bitmap, result, cv::COLOR_BGRA2BGR);
            break;
        default:
            result = bitmap.clone();
    }
    return result;
}

// Gray and BGR gain an opaque alpha; any other count comes back as a deep copy.
cv::Mat To32Bit(const cv::Mat& bitmap) {
    cv::Mat result;
    switch (bitmap.channels()) {
        case 1:
            cv::cvtColor(bitmap, result, cv::COLOR_GRAY2BGRA);
            break;
        case 3:
            cv::cvtColor(bitmap, result, cv::COLOR_BGR2BGRA);
            break;
        default:
            result = bitmap.clone();
    }
    return result;
}

}  // namespace tesselux
