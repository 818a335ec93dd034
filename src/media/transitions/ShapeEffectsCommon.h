#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "media/transitions/Transition.h"

// What the shape, motion and sprite effects share: outlines in unit
// coordinates, placed by a centre, a scale and a turn, and drawn antialiased
// into a mask that may be smaller than the frame.
namespace tesselux::transitions::shapes {

// Outlines the shape effects are drawn with, centred on (0, 0), radius about 1.
enum class Outline : std::uint8_t {
    Diamond,
    Square,
    Triangle,
    Heart,
    Star5,
    Star6,
    Explosion,
    Cross,
    LightningBolt,
};

struct UnitShape {
    std::vector<cv::Point2d> points;
    // Radius of the largest circle about the origin inside the outline: a
    // shape covers a disc of radius `inRadius * scale` around its centre.
    double inRadius = 1;
};

const UnitShape& ShapeOf(Outline outline);

// Where a unit outline lands in the frame.
struct Placement {
    cv::Point2d centre;
    double scaleX = 1;
    double scaleY = 1;
    double turn = 0;  // radians, clockwise on screen
};

// A CV_8UC1 mask drawn at a reduced resolution for big frames (the shapes'
// edges stay smooth because the mask is scaled up linearly), in frame pixel
// coordinates.
class MaskCanvas {
public:
    explicit MaskCanvas(cv::Size frame, std::uint8_t fill = 0);

    void Fill(const Placement& placement, Outline outline, std::uint8_t value = 255);
    void FillPolygon(const std::vector<cv::Point2d>& frame_points, std::uint8_t value = 255);
    void FillRect(const cv::Rect2d& rect, std::uint8_t value = 255);
    void Clear(std::uint8_t value);

    // The mask at the frame's size.
    const cv::Mat& Finish();

private:
    cv::Size frame_;
    double factor_ = 1;
    cv::Mat small_;
    cv::Mat full_;
    std::vector<cv::Point> scratch_;
};

// ComposeByMask for masks that are mostly 0 or 255, as shape masks are: long
// runs are copied whole and only the edges between them are blended.
void ComposeRuns(const cv::Mat& from, const cv::Mat& to, const cv::Mat& mask, cv::Mat& out);

// Keeps the part of a polygon where normal . q <= limit.
std::vector<cv::Point2d> ClipHalfPlane(const std::vector<cv::Point2d>& polygon, cv::Point2d normal,
                                       double limit);
std::vector<cv::Point2d> ClipToRect(const std::vector<cv::Point2d>& polygon,
                                    const cv::Rect2d& rect);

// Draws `src` onto `out` through `srcToOut` (a homography between pixel
// centres), only inside the convex `polygon` (pixel-centre coordinates of
// `out`), with antialiased edges. The pasted pixels become v * gain / 256 +
// offset (shading, or the pale back of a page), which must stay within 255. Only rows and columns
// the polygon touches are warped.
struct Tint {
    int gain = 256;
    int offset = 0;
};
void PastePolygon(const cv::Mat& src, const cv::Matx33d& srcToOut,
                  const std::vector<cv::Point2d>& polygon, Tint tint, cv::Mat& out);

// A face of the turning 3D cube: `corners` (pixel centres of the frame: top
// left, top right, bottom right, bottom left) keep two sides upright
// (`upright`, a turn about the vertical axis) or level. `src` is drawn into
// the face, bilinear, its edge pixels repeated outwards, darkened to
// `shade` (0..1), with antialiased edges.
struct CubeFace {
    std::array<cv::Point2d, 4> corners;
    bool upright = true;
};
void PasteCubeFace(const cv::Mat& src, const CubeFace& face, double shade, cv::Mat& out);

// Composes the frame from the finished canvas: `to` where it is 255.
void ComposeCanvas(const FrameRequest& request, MaskCanvas& canvas, cv::Mat& out);

// The unit outline transformed into frame coordinates.
std::vector<cv::Point2d> Place(const std::vector<cv::Point2d>& unit, const Placement& placement);

// Repeatable random numbers from the request's seed only.
class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed);
    double Uniform();  // [0, 1)
    int Below(int n);  // [0, n)
    std::vector<int> Shuffled(int n);

private:
    std::uint64_t state_;
};

double HalfDiagonal(cv::Size size);
double Smooth(double t);  // 0..1 eased at both ends, clamped

}  // namespace tesselux::transitions::shapes
