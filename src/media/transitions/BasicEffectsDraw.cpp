/*
 * Drawing helpers for the transitions: direction steps, rounded and clipped rectangles, placing
 * pictures shifted or scaled, and blending two pictures through per-row weight masks. ComposeRows
 * asks a fill function for each row's weights and then copies or blends row by row, split across
 * threads. Fill functions build weights with AddSpan and AddDisc, which only raise weights, so
 * overlapping shapes combine by maximum. Rows are handled as three bytes a pixel.
 */
#include "media/transitions/BasicEffectsDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace tesselux::transitions::basic {

cv::Point SideVector(int side) {
    static constexpr int kSteps[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                         {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // An out-of-range side takes the nearest entry, so -3 gives (-1, 0).
    const int i = std::clamp(side, 0, 7);
    return {kSteps[i][0], kSteps[i][1]};
}

cv::Rect PixelRect(double x0, double y0, double x1, double y1, cv::Size size) {
    // Edges are rounded and kept inside the frame, with right never left of left. For width 100,
    // x0 -5.4 and x1 3.6 give left 0, width 4.
    const int left = std::clamp(static_cast<int>(std::lround(x0)), 0, size.width);
    const int top = std::clamp(static_cast<int>(std::lround(y0)), 0, size.height);
    const int right = std::clamp(static_cast<int>(std::lround(x1)), left, size.width);
    const int bottom = std::clamp(static_cast<int>(std::lround(y1)), top, size.height);
    return {left, top, right - left, bottom - top};
}

void PlaceShifted(const cv::Mat& picture, cv::Mat& out, int x, int y) {
    // Negative offsets work through the intersection: x = -10 copies the picture from its column
    // 10.
    const cv::Rect target =
        cv::Rect(x, y, picture.cols, picture.rows) & cv::Rect(0, 0, out.cols, out.rows);
    if (target.empty()) return;
    cv::Mat region = out(target);
    picture(target - cv::Point(x, y)).copyTo(region);
}

void PlaceScaled(const cv::Mat& picture, cv::Mat& out, const cv::Rect& target) {
    const cv::Rect clipped = target & cv::Rect(0, 0, out.cols, out.rows);
    if (clipped.empty() || picture.empty()) return;
    cv::Mat region = out(clipped);
    // An equal size is copied directly, with no resampling.
    if (clipped.size() == picture.size()) {
        picture.copyTo(region);
        return;
    }
    cv::resize(picture, region, clipped.size(), 0, 0, ScaleFilter(clipped.size()));
}

// For example, 400 x 300 (120000 pixels) scales bilinear, while 1920 x 1080 scales with nearest
// neighbour.
int ScaleFilter(cv::Size target) {
    // Bilinear scaling costs about 6 ms a megapixel here; past a fifth of a
    // megapixel the picture is moving fast enough that nearest neighbour
    // keeps a full-screen frame inside its budget without visible harm.
    return static_cast<double>(target.area()) <= 200'000.0 ? cv::INTER_LINEAR : cv::INTER_NEAREST;
}

namespace {

void ComposeRow(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* w,
                std::uint8_t* o, int cols) {
    int x = 0;
    while (x < cols) {
        const int v = w[x];
        int end = x + 1;
        // Runs of weight 0 or 255 are copied wholesale from a or b.
        if (v == 0 || v == 255) {
            while (end < cols && w[end] == v) ++end;
            std::memcpy(o + 3 * x, (v == 0 ? a : b) + 3 * x, 3 * static_cast<size_t>(end - x));
        } else {
            // A run of one weight blends in a loop the compiler vectorizes
            // (a whole row in the soft wipes across the frame).
            while (end < cols && w[end] == v) ++end;
            for (int c = 3 * x; c < 3 * end; ++c) {
                // Adding 127 rounds: a 0, b 255 and v 128 give 32767 / 255, which is 128.
                o[c] = static_cast<std::uint8_t>((a[c] * (255 - v) + b[c] * v + 127) / 255);
            }
        }
        x = end;
    }
}

}  // namespace

void ComposeRows(const cv::Mat& from, const cv::Mat& to, cv::Mat& out, const RowWeights& fill) {
    CV_Assert(from.size() == to.size() && from.size() == out.size());
    const int cols = out.cols;
    // An empty frame returns before the parallel loop starts.
    if (cols == 0 || out.rows == 0) return;
    cv::parallel_for_(cv::Range(0, out.rows), [&](const cv::Range& rows) {
        // Each chunk has its own buffer, and it keeps the previous row's weights, so fill must set
        // every column itself, as ComposeRect does with memset.
        std::vector<std::uint8_t> weights(static_cast<size_t>(cols));
        for (int y = rows.start; y < rows.end; ++y) {
            fill(y, weights.data());
            ComposeRow(from.ptr<std::uint8_t>(y), to.ptr<std::uint8_t>(y), weights.data(),
                       out.ptr<std::uint8_t>(y), cols);
        }
    });
}

void AddSpan(std::uint8_t* weights, int cols, double x0, double x1, double alpha) {
    // An empty or reversed span, or an alpha of zero or below, changes nothing.
    if (!(x1 > x0) || alpha <= 0) return;
    const auto raise = [&](int x, int v) {
        weights[x] = static_cast<std::uint8_t>(std::max<int>(weights[x], v));
    };
    // Only the two end pixels are partly covered; the inside is one value.
    const int full = static_cast<int>(std::lround(255.0 * std::min(alpha, 1.0)));
    // For x0 2.3, x1 5.6 and alpha 1, pixels 3 and 4 get 255, pixel 2 (0.7 covered) gets 179 and
    // pixel 5 (0.6 covered) gets 153.
    const int inside0 = std::max(0, static_cast<int>(std::ceil(x0)));
    const int inside1 = std::min(cols, static_cast<int>(std::floor(x1)));
    if (inside1 > inside0) {
        if (full == 255) {
            std::memset(weights + inside0, 255, static_cast<size_t>(inside1 - inside0));
        } else {
            for (int x = inside0; x < inside1; ++x) raise(x, full);
        }
    }
    for (const double end : {x0, x1}) {
        const int x = static_cast<int>(std::floor(end));
        if (x < 0 || x >= cols) continue;
        const double cover = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
        raise(x, static_cast<int>(std::lround(255.0 * alpha * std::clamp(cover, 0.0, 1.0))));
    }
}

void AddDisc(std::uint8_t* weights, int cols, int y, double cx, double cy, double radius) {
    const double dy = std::abs(y + 0.5 - cy);
    const double edge = radius + 0.5;
    // Rows that miss the disc, and discs of no radius, leave the weights unchanged.
    if (dy >= edge || radius <= 0) return;
    const double outer = std::sqrt(edge * edge - dy * dy);
    const double inside = radius - 0.5;
    const double inner = inside > dy ? std::sqrt(inside * inside - dy * dy) : -1.0;
    const int first = std::max(0, static_cast<int>(std::floor(cx - outer - 0.5)));
    const int last = std::min(cols - 1, static_cast<int>(std::ceil(cx + outer - 0.5)));
    // Pixels whose centres lie within `inner` of the axis are wholly inside.
    int solid0 = last + 1;
    // Without an inner chord the solid run is empty, and the rim loop covers every pixel from
    // first to last.
    int solid1 = last + 1;
    if (inner >= 0) {
        solid0 = std::clamp(static_cast<int>(std::ceil(cx - inner - 0.5)), first, last + 1);
        solid1 = std::clamp(static_cast<int>(std::floor(cx + inner - 0.5)) + 1, solid0, last + 1);
        std::memset(weights + solid0, 255, static_cast<size_t>(solid1 - solid0));
    }
    const auto rim = [&](int a, int b) {
        for (int x = a; x < b; ++x) {
            // Coverage is the pixel centre's depth inside the disc edge plus half a pixel, clamped
            // to 0..1.
            const double cover = radius + 0.5 - std::hypot(x + 0.5 - cx, dy);
            const int v = static_cast<int>(std::lround(255.0 * std::clamp(cover, 0.0, 1.0)));
            weights[x] = static_cast<std::uint8_t>(std::max<int>(weights[x], v));
        }
    };
    rim(first, solid0);
    rim(solid1, last + 1);
}

void ComposeRect(const cv::Mat& from, const cv::Mat& to, cv::Mat& out, double x0, double y0,
                 double x1, double y1) {
    const int cols = out.cols;
    ComposeRows(from, to, out, [&](int y, std::uint8_t* w) {
        std::memset(w, 0, static_cast<size_t>(cols));
        // The row's vertical coverage becomes the span's alpha, so y0 10.25 gives row 10 an alpha
        // of 0.75 and softens the top and bottom edges like the sides.
        const double rowCover = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        AddSpan(w, cols, x0, x1, std::clamp(rowCover, 0.0, 1.0));
    });
}

void FadeToColour(const cv::Mat& picture, cv::Vec3b colour, double keep, cv::Mat& out) {
    // Scales by keep and then adds colour times the rest, saturating: keep 0.25 turns 200 over
    // black into 50.
    picture.convertTo(out, -1, keep, 0.0);
    const double rest = 1.0 - keep;
    cv::add(out, cv::Scalar(colour[0] * rest, colour[1] * rest, colour[2] * rest), out);
}

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
    // The same a, b and seed always give the same value, so per-frame random choices repeat the
    // same way from frame to frame.
    std::uint32_t h = seed * 0x9E3779B9u ^ a * 0x85EBCA6Bu ^ b * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

}  // namespace tesselux::transitions::basic
