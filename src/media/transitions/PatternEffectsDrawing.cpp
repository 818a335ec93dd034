/*
 * Draws and blends the 8-bit masks behind the pattern effects, where 0 keeps the old picture and
 * 255 shows the new one. A renderer takes a cleared per-thread mask from MaskFor, draws into it
 * with the span, profile, polygon and circle helpers, then calls Compose to blend the two pictures
 * through it. The span helpers unite with max, so several layers can be drawn on one mask.
 * SetProfile, FillPolygon and FillCircle overwrite instead. Hash01 and Ramp give each strip or
 * speckle a repeatable random value and its own timing. Orientation maps coordinates measured from
 * a side onto frame coordinates.
 */
#include "media/transitions/PatternEffectsDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <opencv2/imgproc.hpp>

namespace tesselux::transitions::pattern {

namespace {

// Subpixel bits handed to the OpenCV drawing calls.
constexpr int kShift = 4;
// Drawing coordinates are fixed point, scaled by 16.
constexpr float kScale = 1 << kShift;

// Unites one span into a row with antialiased ends. The span is clipped to the row first. For
// example, a=2.25 and b=5.5 raise pixel 2 to 191, pixels 3 and 4 to 255, and pixel 5 to 128. Each
// pixel keeps its old value if that is higher.
void UniteSpanInRow(std::uint8_t* row, int width, Span span) {
    const float a = std::max(span.a, 0.0f);
    const float b = std::min(span.b, static_cast<float>(width));
    if (b <= a) return;
    const int first = static_cast<int>(a);
    const int last = std::min(static_cast<int>(b), width - 1);
    if (first == last) {
        row[first] = std::max(row[first], SpanCoverage(first, a, b));
        return;
    }
    row[first] = std::max(row[first], SpanCoverage(first, a, b));
    if (last - first > 1) std::memset(row + first + 1, 255, last - first - 1);
    row[last] = std::max(row[last], SpanCoverage(last, a, b));
}

// The point is clamped before scaling, so 1e6 times 16 still fits an int.
cv::Point ToFixed(cv::Point2f p) {
    // Far-away points only steer edges; keep them well inside int range.
    const float limit = 1.0e6f;
    return {static_cast<int>(std::lround(std::clamp(p.x, -limit, limit) * kScale)),
            static_cast<int>(std::lround(std::clamp(p.y, -limit, limit) * kScale))};
}

}  // namespace

// Turns a fill fraction q into covered spans of a line. For a length of 100 and q = 0.4 these are:
// FromStart [0,40], FromEnd [60,100], OutFromMiddle [30,70], and InFromEdges [0,20] plus [80,100].
// Only InFromEdges uses the second span.
LineCover CoverLine(Fill fill, float length, float q) {
    const float covered = q * length;
    switch (fill) {
        case Fill::FromStart:
            return {{0, covered}, {}};
        case Fill::FromEnd:
            return {{length - covered, length}, {}};
        case Fill::OutFromMiddle:
            return {{(length - covered) / 2, (length + covered) / 2}, {}};
        case Fill::InFromEdges:
            return {{0, covered / 2}, {length - covered / 2, length}};
    }
    return {};
}

// Gives the overlap of pixel [i, i+1) with [a, b] as 0..255. A span that misses the pixel clamps
// to 0.
std::uint8_t SpanCoverage(int i, float a, float b) {
    const float covered =
        std::clamp(std::min(i + 1.0f, b) - std::max(static_cast<float>(i), a), 0.0f, 1.0f);
    return static_cast<std::uint8_t>(covered * 255.0f + 0.5f);
}

// Applies one cover to each row (rows true) or to each column. The cover count must match the
// mask's rows or columns.
void UniteLines(cv::Mat& mask, bool rows, const std::vector<LineCover>& lines) {
    if (rows) {
        CV_Assert(static_cast<int>(lines.size()) == mask.rows);
        for (int y = 0; y < mask.rows; ++y) {
            auto* row = mask.ptr<std::uint8_t>(y);
            UniteSpanInRow(row, mask.cols, lines[y].first);
            UniteSpanInRow(row, mask.cols, lines[y].second);
        }
        return;
    }
    CV_Assert(static_cast<int>(lines.size()) == mask.cols);
    // Neighbouring columns mostly share their cover (a strip is many columns
    // wide): work on runs of equal columns, one value per run and row.
    struct Run {
        int begin;
        int end;
        LineCover cover;
    };
    std::vector<Run> runs;
    // Runs merge only on exact float equality of all four bounds.
    const auto same = [](const LineCover& x, const LineCover& y) {
        return x.first.a == y.first.a && x.first.b == y.first.b && x.second.a == y.second.a &&
               x.second.b == y.second.b;
    };
    for (int x = 0; x < mask.cols; ++x) {
        if (runs.empty() || !same(runs.back().cover, lines[x])) {
            runs.push_back({x, x + 1, lines[x]});
        } else {
            runs.back().end = x + 1;
        }
    }
    // More runs than a eighth of the width means runs average under 8 columns, too short for the
    // per-run loop to pay off.
    if (static_cast<int>(runs.size()) > mask.cols / 8) {
        // Columns that all differ: fill them as rows of the transposed mask,
        // where a span is a memset, and turn the result back.
        thread_local cv::Mat transposed;
        thread_local cv::Mat turned;
        // The transposed mask has one row per column. It is cleared because UniteLines only raises
        // values, and cv::max keeps what the mask already held.
        transposed.create(mask.cols, mask.rows, CV_8UC1);
        transposed.setTo(0);
        UniteLines(transposed, true, lines);
        cv::transpose(transposed, turned);
        cv::max(mask, turned, mask);
        return;
    }
    // Each worker writes only its own rows, and `runs` is only read.
    cv::parallel_for_(cv::Range(0, mask.rows), [&](const cv::Range& range) {
        for (int y = range.start; y < range.end; ++y) {
            auto* row = mask.ptr<std::uint8_t>(y);
            for (const Run& run : runs) {
                const std::uint8_t v =
                    std::max(SpanCoverage(y, run.cover.first.a, run.cover.first.b),
                             SpanCoverage(y, run.cover.second.a, run.cover.second.b));
                if (v == 0) continue;
                if (v == 255) {
                    std::memset(row + run.begin, 255, run.end - run.begin);
                    continue;
                }
                for (int x = run.begin; x < run.end; ++x) row[x] = std::max(row[x], v);
            }
        }
    });
}

// Overwrites the whole mask. With rows, each row gets one value. Otherwise the same per-column
// values are copied into every row.
void SetProfile(cv::Mat& mask, bool rows, const std::vector<std::uint8_t>& values) {
    if (rows) {
        CV_Assert(static_cast<int>(values.size()) == mask.rows);
        for (int y = 0; y < mask.rows; ++y) std::memset(mask.ptr(y), values[y], mask.cols);
        return;
    }
    CV_Assert(static_cast<int>(values.size()) == mask.cols);
    for (int y = 0; y < mask.rows; ++y) std::memcpy(mask.ptr(y), values.data(), values.size());
}

// Polygons with fewer than 3 points draw nothing. Filled pixels are set to `value` rather than
// maxed, with antialiased edges.
void FillPolygon(cv::Mat& mask, const Polygon& polygon, std::uint8_t value) {
    if (polygon.size() < 3) return;
    std::vector<cv::Point> points;
    points.reserve(polygon.size());
    for (const cv::Point2f& p : polygon) points.push_back(ToFixed(p));
    const cv::Point* data = points.data();
    const int count = static_cast<int>(points.size());
    cv::fillPoly(mask, &data, &count, 1, cv::Scalar(value), cv::LINE_AA, kShift);
}

void FillCircle(cv::Mat& mask, cv::Point2f centre, float radius, std::uint8_t value) {
    // A radius of zero or less draws nothing.
    if (radius <= 0) return;
    cv::circle(mask, ToFixed(centre), static_cast<int>(std::lround(radius * kScale)),
               cv::Scalar(value), cv::FILLED, cv::LINE_AA, kShift);
}

// Mixes index and salt into a repeatable value in [0, 1]. The same pair always gives the same
// value. Keeping 24 bits lets the division be exact in float.
float Hash01(std::uint32_t index, std::uint32_t salt) {
    std::uint32_t h = index * 0x9E3779B1u ^ (salt + 0x7F4A7C15u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

// Maps p linearly from [start, start+duration] onto [0, 1]. For example, p=0.5, start=0.3 and
// duration=0.4 give 0.5.
float Ramp(double p, double start, double duration) {
    return static_cast<float>(std::clamp((p - start) / duration, 0.0, 1.0));
}

float Orientation::along() const {
    // Sides ordered no higher than kFromRight travel along the width.
    return static_cast<float>(side <= kFromRight ? frame.width : frame.height);
}

float Orientation::across() const {
    return static_cast<float>(side <= kFromRight ? frame.height : frame.width);
}

// u is the distance from the side and v the position across. With a 100x50 frame, kFromBottom maps
// (10, 20) to (20, 40).
cv::Point2f Orientation::Map(float u, float v) const {
    switch (side) {
        case kFromLeft:
            return {u, v};
        case kFromRight:
            return {static_cast<float>(frame.width) - u, v};
        case kFromTop:
            return {v, u};
        case kFromBottom:
            return {v, static_cast<float>(frame.height) - u};
    }
    return {u, v};
}

cv::Mat& MaskFor(const FrameRequest& request, std::uint8_t fill) {
    // Every call on a thread returns this same mask, refilled with `fill`. A second MaskFor call
    // wipes what the first caller drew. create reallocates only when the size changes.
    thread_local cv::Mat mask;
    mask.create(request.from.size(), CV_8UC1);
    mask.setTo(fill);
    return mask;
}

// Needs the mask, `from` and `to` at the same size. The pictures must be three-channel 8-bit, as
// RenderFrame checks.
void Compose(const FrameRequest& request, const cv::Mat& mask, cv::Mat& out) {
    const cv::Mat& from = request.from;
    const cv::Mat& to = request.to;
    CV_Assert(mask.type() == CV_8UC1 && mask.size() == from.size());
    out.create(from.size(), CV_8UC3);
    // Most of a pattern mask is all old or all new picture: copy those
    // stretches and blend only where the mask is in between.
    constexpr int kChunk = 32;
    // Runs of 32 pixels that are entirely 0 or entirely 255 are copied whole.
    cv::parallel_for_(cv::Range(0, from.rows), [&](const cv::Range& range) {
        for (int y = range.start; y < range.end; ++y) {
            const auto* a = from.ptr<std::uint8_t>(y);
            const auto* b = to.ptr<std::uint8_t>(y);
            const auto* m = mask.ptr<std::uint8_t>(y);
            auto* o = out.ptr<std::uint8_t>(y);
            for (int x = 0; x < from.cols; x += kChunk) {
                const int end = std::min(from.cols, x + kChunk);
                std::uint8_t low = 255;
                std::uint8_t high = 0;
                for (int i = x; i < end; ++i) {
                    low = std::min(low, m[i]);
                    high = std::max(high, m[i]);
                }
                if (high == 0) {
                    std::memcpy(o + 3 * x, a + 3 * x, 3 * (end - x));
                } else if (low == 255) {
                    std::memcpy(o + 3 * x, b + 3 * x, 3 * (end - x));
                } else {
                    for (int i = x; i < end; ++i) {
                        const unsigned w = m[i];
                        for (int c = 3 * i; c < 3 * i + 3; ++c) {
                            // Rounded weighted average: a=0, b=255, w=128 gives (32640+127)/255 =
                            // 128. The sum stays at most 65025 plus 127, well within unsigned
                            // range.
                            o[c] = static_cast<std::uint8_t>((a[c] * (255 - w) + b[c] * w + 127) /
                                                             255);
                        }
                    }
                }
            }
        }
    });
}

}  // namespace tesselux::transitions::pattern
