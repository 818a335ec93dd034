#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "media/transitions/Transition.h"

// Mask drawing shared by the pattern effects (97..180). A mask is CV_8UC1 at
// the frame's size: 0 shows the old picture, 255 the new one, values between
// are the antialiased edge.
namespace tesselux::transitions::pattern {

// A covered stretch of one line of pixels, in pixel units (pixel i spans
// [i, i + 1)); empty when b <= a.
struct Span {
    float a = 0;
    float b = 0;
};

// What one row or column of the mask shows: up to two spans.
struct LineCover {
    Span first;
    Span second;
};

// How a line fills as its own progress q goes 0..1 over a length.
enum class Fill { FromStart, FromEnd, OutFromMiddle, InFromEdges };

LineCover CoverLine(Fill fill, float length, float q);

// Unites `lines` into the mask: with `rows`, line i is row i and its spans run
// along x; otherwise line i is column i and its spans run along y.
void UniteLines(cv::Mat& mask, bool rows, const std::vector<LineCover>& lines);

// Sets every row (rows = true) or every column to its value.
void SetProfile(cv::Mat& mask, bool rows, const std::vector<std::uint8_t>& values);

// How much of pixel i (spanning [i, i + 1)) the stretch [a, b) covers, 0..255.
std::uint8_t SpanCoverage(int i, float a, float b);

using Polygon = std::vector<cv::Point2f>;

// Fills a polygon (any shape, antialiased, subpixel exact) with `value`.
void FillPolygon(cv::Mat& mask, const Polygon& polygon, std::uint8_t value = 255);
void FillCircle(cv::Mat& mask, cv::Point2f centre, float radius, std::uint8_t value = 255);

// A 0..1 value fixed by (index, salt): the same pattern every run.
float Hash01(std::uint32_t index, std::uint32_t salt);

// Clamped linear ramp of p over [start, start + duration].
float Ramp(double p, double start, double duration);

// Directions in a frame: the effect is drawn as if it came from the left
// (u runs from the entry edge, v across) and mapped to the real side.
enum Side { kFromLeft = 0, kFromRight = 1, kFromTop = 2, kFromBottom = 3 };

struct Orientation {
    Side side;
    cv::Size frame;
    float along() const;   // length in the direction of motion
    float across() const;  // length across it
    cv::Point2f Map(float u, float v) const;
};

// The mask buffer of this thread, sized and cleared to `fill`.
cv::Mat& MaskFor(const FrameRequest& request, std::uint8_t fill = 0);

// ComposeByMask of the request's pictures into out.
void Compose(const FrameRequest& request, const cv::Mat& mask, cv::Mat& out);

}  // namespace tesselux::transitions::pattern
