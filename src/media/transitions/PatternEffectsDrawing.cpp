#include "media/transitions/PatternEffectsDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "media/transitions/Compose.h"

namespace tesselux::transitions::pattern {

namespace {

// Subpixel bits handed to the OpenCV drawing calls.
constexpr int kShift = 4;
constexpr float kScale = 1 << kShift;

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

cv::Point ToFixed(cv::Point2f p) {
    // Far-away points only steer edges; keep them well inside int range.
    const float limit = 1.0e6f;
    return {static_cast<int>(std::lround(std::clamp(p.x, -limit, limit) * kScale)),
            static_cast<int>(std::lround(std::clamp(p.y, -limit, limit) * kScale))};
}

}  // namespace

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

std::uint8_t SpanCoverage(int i, float a, float b) {
    const float covered =
        std::clamp(std::min(i + 1.0f, b) - std::max(static_cast<float>(i), a), 0.0f, 1.0f);
    return static_cast<std::uint8_t>(covered * 255.0f + 0.5f);
}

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
    const int width = mask.cols;
    std::vector<float> a1(width), b1(width), a2(width), b2(width);
    for (int x = 0; x < width; ++x) {
        a1[x] = lines[x].first.a;
        b1[x] = lines[x].first.b;
        a2[x] = lines[x].second.a;
        b2[x] = lines[x].second.b;
    }
    cv::parallel_for_(cv::Range(0, mask.rows), [&](const cv::Range& range) {
        for (int y = range.start; y < range.end; ++y) {
            auto* row = mask.ptr<std::uint8_t>(y);
            const float top = static_cast<float>(y);
            const float bottom = top + 1.0f;
            for (int x = 0; x < width; ++x) {
                const float c1 = std::min(bottom, b1[x]) - std::max(top, a1[x]);
                const float c2 = std::min(bottom, b2[x]) - std::max(top, a2[x]);
                const float c = std::clamp(std::max(c1, c2), 0.0f, 1.0f);
                const auto v = static_cast<std::uint8_t>(c * 255.0f + 0.5f);
                row[x] = std::max(row[x], v);
            }
        }
    });
}

void SetProfile(cv::Mat& mask, bool rows, const std::vector<std::uint8_t>& values) {
    if (rows) {
        CV_Assert(static_cast<int>(values.size()) == mask.rows);
        for (int y = 0; y < mask.rows; ++y) mask.row(y).setTo(values[y]);
        return;
    }
    CV_Assert(static_cast<int>(values.size()) == mask.cols);
    for (int y = 0; y < mask.rows; ++y) std::memcpy(mask.ptr(y), values.data(), values.size());
}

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
    if (radius <= 0) return;
    cv::circle(mask, ToFixed(centre), static_cast<int>(std::lround(radius * kScale)),
               cv::Scalar(value), cv::FILLED, cv::LINE_AA, kShift);
}

float Hash01(std::uint32_t index, std::uint32_t salt) {
    std::uint32_t h = index * 0x9E3779B1u ^ (salt + 0x7F4A7C15u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

float Ramp(double p, double start, double duration) {
    return static_cast<float>(std::clamp((p - start) / duration, 0.0, 1.0));
}

float Orientation::along() const {
    return static_cast<float>(side <= kFromRight ? frame.width : frame.height);
}

float Orientation::across() const {
    return static_cast<float>(side <= kFromRight ? frame.height : frame.width);
}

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
    thread_local cv::Mat mask;
    mask.create(request.from.size(), CV_8UC1);
    mask.setTo(fill);
    return mask;
}

void Compose(const FrameRequest& request, const cv::Mat& mask, cv::Mat& out) {
    ComposeByMask(request.from, request.to, mask, out);
}

}  // namespace tesselux::transitions::pattern
