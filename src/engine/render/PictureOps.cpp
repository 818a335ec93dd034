/*
 * Scaling, centred cropping, gray conversion and channel-count conversion for the engine's 8-bit
 * OpenCV bitmaps. Resample and the format conversions delegate to OpenCV. ResampleBicubic computes
 * its own separable kernel: TapsFor first decides, for each target column and each target row,
 * which source pixels contribute and with what weight. It then filters every source row into a
 * real-valued buffer and sums those rows per target row, so each row pass is shared by all target
 * rows.
 */
#include "engine/render/PictureOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "common/Rounding.h"

namespace tesselux {

void Resample(cv::Mat& bitmap, int width, int height, ResampleKind kind) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // An unchanged size returns without touching the matrix, so the caller keeps the same data.
    if (bitmap.empty() || (bitmap.cols == width && bitmap.rows == height)) {
        return;
    }
    // Shrinking averages over each target pixel's footprint, so no source
    // pixel is ignored; enlarging interpolates (linear) or repeats (draft, box).
    const bool shrinking = width <= bitmap.cols && height <= bitmap.rows;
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

namespace {

double CubicKernel(double t) {
    constexpr double a = -0.5;
    t = std::abs(t);
    if (t < 1.0) {
        // The kernel is 1 at t = 0 and 0 at t = 1 and t = 2, so at scale 1 a target centre that
        // falls exactly on a source pixel copies that pixel.
        return ((a + 2.0) * t - (a + 3.0)) * t * t + 1.0;
    }
    if (t < 2.0) {
        return ((a * t - 5.0 * a) * t + 8.0 * a) * t - 4.0 * a;
    }
    return 0.0;
}

// The source positions and normalised weights that make one target pixel.
struct CubicTaps {
    int first = 0;
    std::vector<double> weights;
};

std::vector<CubicTaps> TapsFor(int from, int to) {
    // Scale counts source pixels per target pixel; when shrinking, the kernel is stretched by that
    // factor, so its reach of 2 becomes 2 x scale source pixels.
    const double scale = static_cast<double>(from) / to;
    const double widen = std::max(scale, 1.0);
    const double reach = 2.0 * widen;
    std::vector<CubicTaps> taps(static_cast<size_t>(to));
    for (int x = 0; x < to; ++x) {
        // This is the centre of target pixel x in source coordinates, with pixel centres at
        // half-integers. Example: 100 to 50 gives scale 2 and reach 4; x = 0 has centre 0.5 and
        // taps 0..4 (ceil(-3.5) is raised to 0), weighted by the kernel at (i - 0.5) / 2.
        const double centre = (x + 0.5) * scale - 0.5;
        const int first = std::max(static_cast<int>(std::ceil(centre - reach)), 0);
        const int last = std::min(static_cast<int>(std::floor(centre + reach)), from - 1);
        CubicTaps& tap = taps[static_cast<size_t>(x)];
        tap.first = first;
        double sum = 0.0;
        for (int i = first; i <= last; ++i) {
            tap.weights.push_back(CubicKernel((i - centre) / widen));
            sum += tap.weights.back();
        }
        // Taps beyond the edge are left out; the rest are renormalised so
        // the edges keep their brightness.
        for (double& weight : tap.weights) {
            weight /= sum;
        }
    }
    return taps;
}

}  // namespace

cv::Mat ResampleBicubic(const cv::Mat& bitmap, int width, int height) {
    CV_Assert(bitmap.depth() == CV_8U);
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (bitmap.empty() || (bitmap.cols == width && bitmap.rows == height)) {
        return bitmap.clone();
    }
    // Averaging a large picture down to four target pixels per pixel first
    // keeps the widened kernel short; the box average is itself a smoothing
    // the cubic kernel would have done.
    cv::Mat source = bitmap;
    // Example: 4000 wide to 500 is first area-averaged to 2000, so the cubic pass then reduces by
    // 4 with a reach of 8 source pixels rather than 16.
    if (bitmap.cols > 4 * width || bitmap.rows > 4 * height) {
        cv::resize(bitmap, source,
                   cv::Size(std::min(bitmap.cols, 4 * width), std::min(bitmap.rows, 4 * height)), 0,
                   0, cv::INTER_AREA);
    }
    const int channels = source.channels();
    const std::vector<CubicTaps> across = TapsFor(source.cols, width);
    const std::vector<CubicTaps> down = TapsFor(source.rows, height);
    // Rows first, into reals, then columns.
    std::vector<double> wide(static_cast<size_t>(source.rows) * width * channels, 0.0);
    // Wide holds, for every source row, the width target columns already filtered across,
    // unrounded; the column pass below reads it.
    for (int y = 0; y < source.rows; ++y) {
        const uchar* row = source.ptr<uchar>(y);
        double* out = &wide[static_cast<size_t>(y) * width * channels];
        for (int x = 0; x < width; ++x) {
            const CubicTaps& tap = across[static_cast<size_t>(x)];
            for (size_t i = 0; i < tap.weights.size(); ++i) {
                const uchar* pixel =
                    row + static_cast<size_t>(tap.first + static_cast<int>(i)) * channels;
                for (int c = 0; c < channels; ++c) {
                    out[x * channels + c] += tap.weights[i] * pixel[c];
                }
            }
        }
    }
    cv::Mat result(height, width, source.type());
    std::vector<double> sums(static_cast<size_t>(width) * channels);
    // Each target row sums the weighted wide rows its taps name, then rounds once and clamps,
    // since the kernel's negative lobes can overshoot 0..255.
    for (int y = 0; y < height; ++y) {
        const CubicTaps& tap = down[static_cast<size_t>(y)];
        std::fill(sums.begin(), sums.end(), 0.0);
        for (size_t i = 0; i < tap.weights.size(); ++i) {
            const double* in =
                &wide[static_cast<size_t>(tap.first + static_cast<int>(i)) * width * channels];
            for (size_t j = 0; j < sums.size(); ++j) {
                sums[j] += tap.weights[i] * in[j];
            }
        }
        uchar* out = result.ptr<uchar>(y);
        for (size_t j = 0; j < sums.size(); ++j) {
            out[j] = static_cast<uchar>(std::clamp(Round(sums[j]), 0, 255));
        }
    }
    return result;
}

void CropToRatio(cv::Mat& bitmap, float ratio) {
    const int w = bitmap.cols;
    const int h = bitmap.rows;
    // An empty bitmap, or a ratio that is zero, negative or NaN, leaves the bitmap untouched; the
    // negated comparison is also true for NaN.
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
    // A picture wider than the ratio loses columns, otherwise rows. Example: 400 x 300 at ratio
    // 1.0 has aspect 1.33, so newWidth = 300 and the crop spans columns 50..349 with all rows.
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
        cropped = bitmap(rect).clone();
    } else {
        // Halves rounded to even can make the rectangle one pixel narrower
        // than the new size; the copy then stretches it.
        cv::resize(bitmap(rect), cropped, cv::Size(newWidth, newHeight), 0, 0, cv::INTER_NEAREST);
    }
    // The bitmap is replaced by an independent copy, never a view into the old data.
    bitmap = cropped;
}

void ToGray(cv::Mat& bitmap) {
    CV_Assert(bitmap.depth() == CV_8U && (bitmap.channels() == 3 || bitmap.channels() == 4));
    // One table per channel keeps the rounding of the real formula exact.
    static const auto tables = [] {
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
            // Blue, green and red all take the gray value; a fourth channel is skipped by the
            // stride and keeps its alpha. Example: pure red (0, 0, 255) gives round(76.245) = 76.
            p[0] = p[1] = p[2] = gray;
        }
    }
}

cv::Mat To24Bit(const cv::Mat& bitmap) {
    cv::Mat result;
    switch (bitmap.channels()) {
        case 1:
            cv::cvtColor(bitmap, result, cv::COLOR_GRAY2BGR);
            break;
        case 4:
            cv::cvtColor(bitmap, result, cv::COLOR_BGRA2BGR);
            break;
        // Any other channel count, 3 included, is returned as a deep copy, so the result never
        // shares data with the argument.
        default:
            result = bitmap.clone();
    }
    return result;
}

cv::Mat To32Bit(const cv::Mat& bitmap) {
    cv::Mat result;
    switch (bitmap.channels()) {
        case 1:
            cv::cvtColor(bitmap, result, cv::COLOR_GRAY2BGRA);
            break;
        case 3:
            cv::cvtColor(bitmap, result, cv::COLOR_BGR2BGRA);
            break;
        // As in To24Bit, any other channel count, 4 included, comes back as a deep copy.
        default:
            result = bitmap.clone();
    }
    return result;
}

}  // namespace tesselux
