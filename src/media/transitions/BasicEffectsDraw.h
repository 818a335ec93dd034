#pragma once

#include <cstdint>
#include <functional>

#include <opencv2/core.hpp>

#include "media/transitions/Transition.h"

// Drawing steps the effects 1..96 share. Every step writes into `out`, which
// may be a region of a larger frame (the quarter effects draw four of them).
namespace tesselux::transitions::basic {

// Where a growing or shrinking rectangle is pinned, row by row in a 3 x 3
// grid: 0 top left, 1 top, 2 top right, 3 left, 4 centre, 5 right,
// 6 bottom left, 7 bottom, 8 bottom right.
inline double AnchorX(int anchor) { return (anchor % 3) * 0.5; }
inline double AnchorY(int anchor) { return (anchor / 3) * 0.5; }

// The side a picture enters from (or leaves towards the opposite one):
// 0 left, 1 right, 2 top, 3 bottom, 4 top left, 5 top right, 6 bottom left,
// 7 bottom right. Answers the unit step towards that side.
cv::Point SideVector(int side);

// Which sizes of a rectangle follow the progress.
constexpr int kGrowX = 1;
constexpr int kGrowY = 2;

// A rectangle given in frame coordinates, rounded to pixels and clipped to `size`.
cv::Rect PixelRect(double x0, double y0, double x1, double y1, cv::Size size);

// Copies the part of `picture` that falls inside `out` when its top left
// corner is put at (x, y): whole rows, so moving pictures cost a memcpy.
void PlaceShifted(const cv::Mat& picture, cv::Mat& out, int x, int y);

// Scales the whole of `picture` into `target` (a rectangle inside `out`).
void PlaceScaled(const cv::Mat& picture, cv::Mat& out, const cv::Rect& target);

// The interpolation for scaling a picture to `target`: smooth when small,
// fast when large.
int ScaleFilter(cv::Size target);

// Composes row by row from weights the caller writes for each row (one a
// pixel, 0 = from, 255 = to). Runs of 0 and 255 are copied whole, so shapes
// with thin antialiased edges cost little more than a copy.
using RowWeights = std::function<void(int y, std::uint8_t* weights)>;
void ComposeRows(const cv::Mat& from, const cv::Mat& to, cv::Mat& out, const RowWeights& fill);

// Raises the weights of the pixels that [x0, x1) covers, antialiased at both
// ends; `alpha` (0..1) is how much of the row the shape covers.
void AddSpan(std::uint8_t* weights, int cols, double x0, double x1, double alpha);

// Raises the weights of row `y` inside a disc, antialiased per pixel at its rim.
void AddDisc(std::uint8_t* weights, int cols, int y, double cx, double cy, double radius);

// `to` inside the rectangle (frame coordinates, antialiased edges), `from` outside.
void ComposeRect(const cv::Mat& from, const cv::Mat& to, cv::Mat& out, double x0, double y0,
                 double x1, double y1);

// out = picture * keep + colour * (1 - keep).
void FadeToColour(const cv::Mat& picture, cv::Vec3b colour, double keep, cv::Mat& out);

// Repeatable pseudo-random numbers for the random effects.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t seed);
inline double Unit(std::uint32_t hash) { return (hash >> 8) * (1.0 / 16777216.0); }

// The same request on regions of its pictures.
inline FrameRequest SubRequest(const FrameRequest& request, const cv::Mat& from,
                               const cv::Mat& to) {
    return FrameRequest{from, to, request.progress, request.seed, request.background};
}

}  // namespace tesselux::transitions::basic
