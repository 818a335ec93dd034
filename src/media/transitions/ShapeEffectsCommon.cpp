/*
 * Builds the nine unit outlines once, places them by a centre, a scale and a turn, and rasterizes
 * them antialiased into a MaskCanvas whose mask may be smaller than the frame. Finish scales that
 * mask to frame size, and ComposeRuns blends the two frames by it, copying long 0 or 255 runs
 * whole. PastePolygon warps a source picture into a clipped convex region, strip by strip and in
 * parallel. SeededRandom, HalfDiagonal and Smooth supply repeatable randomness and easing. A
 * canvas is filled first and read through Finish last; later fills overwrite earlier ones.
 */
#include "media/transitions/ShapeEffectsCommon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

#include <opencv2/imgproc.hpp>

namespace tesselux::transitions::shapes {

namespace {

constexpr double kPi = std::numbers::pi;
// Masks of big frames are drawn with at most this many pixels on the long side.
constexpr double kMaskLongSide = 960;
// Sub-pixel bits for fillPoly.
constexpr int kShift = 3;

// For each edge, projects the origin onto the segment (t clamped to 0..1) and keeps the smallest
// distance. For the square's top edge from (-1,-1) to (1,-1), t = 2 / 4 = 0.5, the nearest point
// is (0,-1) and the distance is 1. For the diamond's edge from (0,-1) to (1,0), the nearest point
// is (0.5,-0.5) and the distance is about 0.707.
double InRadius(const std::vector<cv::Point2d>& points) {
    double best = 1e9;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const cv::Point2d a = points[i];
        const cv::Point2d b = points[(i + 1) % points.size()];
        const cv::Point2d d = b - a;
        const double length2 = d.dot(d);
        // A zero-length edge has no direction, so its start point stands in as the nearest point.
        const double t = length2 > 0 ? std::clamp(-a.dot(d) / length2, 0.0, 1.0) : 0.0;
        const cv::Point2d nearest = a + t * d;
        best = std::min(best, std::hypot(nearest.x, nearest.y));
    }
    return best;
}

// Emits 2 * tips points that alternate between radius 1 (tips) and `inner` (hollows), starting
// straight up on screen. For example, 5 tips gives 10 points 36 degrees apart. The angle and
// radius read the wobble table at different offsets, so they are perturbed independently; jitter 0
// gives a regular star.
std::vector<cv::Point2d> Star(int tips, double inner, double jitter) {
    std::vector<cv::Point2d> points;
    // A fixed wobble makes the explosion look torn rather than regular.
    constexpr std::array<double, 8> kWobble = {0.12, -0.18, 0.05, 0.2, -0.08, 0.15, -0.2, 0.02};
    for (int i = 0; i < 2 * tips; ++i) {
        const double angle = -kPi / 2 + kPi * i / tips + jitter * 0.6 * kWobble[(i + 3) % 8] / tips;
        double radius = (i % 2 == 0) ? 1.0 : inner;
        radius *= 1.0 + jitter * kWobble[i % 8];
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return points;
}

// Samples a parametric heart curve every 5 degrees. The y is negated because screen y grows
// downwards, so the point ends up at the bottom. Dividing by 17 brings the widest x, 16, to about
// 0.94.
std::vector<cv::Point2d> Heart() {
    std::vector<cv::Point2d> points;
    constexpr int kSteps = 72;
    for (int i = 0; i < kSteps; ++i) {
        const double t = 2 * kPi * i / kSteps;
        const double x = 16 * std::pow(std::sin(t), 3);
        const double y =
            -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
        // Centred on the middle of the largest circle inside, so it covers the
        // frame at the smallest size.
        points.emplace_back(x / 17.0, (y - 3.5) / 17.0);
    }
    return points;
}

// The in-radius is computed before `points` is moved out; reversing the two assignments would
// measure an empty vector. A positive `inRadius` argument overrides the computed value.
UnitShape Make(std::vector<cv::Point2d> points, double inRadius = 0) {
    UnitShape shape;
    shape.inRadius = inRadius > 0 ? inRadius : InRadius(points);
    shape.points = std::move(points);
    return shape;
}

// ShapeOf indexes this array by the Outline value, so the order here must match the enum: diamond,
// square, triangle, heart, two stars, explosion, cross, bolt.
std::array<UnitShape, 9> MakeShapes() {
    return {
        Make({{0, -1}, {1, 0}, {0, 1}, {-1, 0}}),
        Make({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}),
        Make({{0, -1}, {0.866, 0.5}, {-0.866, 0.5}}),
        Make(Heart()),
        Make(Star(5, 0.42, 0)),
        Make(Star(6, 0.6, 0)),
        Make(Star(11, 0.62, 1)),
        Make({{-0.3, -1},
              {0.3, -1},
              {0.3, -0.3},
              {1, -0.3},
              {1, 0.3},
              {0.3, 0.3},
              {0.3, 1},
              {-0.3, 1},
              {-0.3, 0.3},
              {-1, 0.3},
              {-1, -0.3},
              {-0.3, -0.3}}),
        Make({{0.05, -1},
              {0.6, -1},
              {0.2, -0.25},
              {0.6, -0.25},
              {-0.35, 1},
              {-0.05, 0.15},
              {-0.5, 0.15}},
             // A bolt is too thin to cover anything alone; grown this far, its
             // neighbours' bolts close the gaps.
             0.3),
    };
}

}  // namespace

// Built on first use, and the initialization of a function-local static is thread-safe. `outline`
// is used directly as an unchecked index, so it must be one of the nine enumerators.
const UnitShape& ShapeOf(Outline outline) {
    static const std::array<UnitShape, 9> shapes = MakeShapes();
    return shapes[static_cast<std::size_t>(outline)];
}

// Scales each point first, then turns it, then moves it to the centre. Because y grows downwards,
// a positive turn is clockwise on screen. For example, unit point (1,0) with scale 10 and turn
// pi/2 lands at centre + (0,10), straight below the centre.
std::vector<cv::Point2d> Place(const std::vector<cv::Point2d>& unit, const Placement& placement) {
    std::vector<cv::Point2d> placed;
    placed.reserve(unit.size());
    const double c = std::cos(placement.turn);
    const double s = std::sin(placement.turn);
    for (const cv::Point2d& p : unit) {
        const double x = p.x * placement.scaleX;
        const double y = p.y * placement.scaleY;
        placed.emplace_back(placement.centre.x + c * x - s * y, placement.centre.y + s * x + c * y);
    }
    return placed;
}

MaskCanvas::MaskCanvas(cv::Size frame, std::uint8_t fill) : frame_(frame) {
    const int longSide = std::max(frame.width, frame.height);
    factor_ = longSide > kMaskLongSide ? kMaskLongSide / longSide : 1.0;
    const cv::Size small(std::max(1, static_cast<int>(std::ceil(frame.width * factor_))),
                         std::max(1, static_cast<int>(std::ceil(frame.height * factor_))));
    small_.create(small, CV_8UC1);
    small_.setTo(fill);
}

void MaskCanvas::Clear(std::uint8_t value) { small_.setTo(value); }

// Fewer than three points encloses no area, so nothing is drawn. `scratch_` is reused between
// calls to avoid reallocating.
void MaskCanvas::FillPolygon(const std::vector<cv::Point2d>& frame_points, std::uint8_t value) {
    if (frame_points.size() < 3) return;
    scratch_.clear();
    constexpr double kUnit = 1 << kShift;
    // Outlines scaled far past the frame are clipped first, so the fixed-point
    // coordinates stay small.
    const double margin = 4;
    const std::vector<cv::Point2d> clipped = ClipToRect(
        frame_points,
        cv::Rect2d(-margin, -margin, frame_.width + 2 * margin, frame_.height + 2 * margin));
    if (clipped.size() < 3) return;
    for (const cv::Point2d& p : clipped) {
        // Pixel coordinates are pixel centres; the linear upscale maps frame x to
        // mask (x + 0.5) * factor - 0.5.
        const double x = (p.x + 0.5) * factor_ - 0.5;
        const double y = (p.y + 0.5) * factor_ - 0.5;
        scratch_.emplace_back(cvRound(x * kUnit), cvRound(y * kUnit));
    }
    const cv::Point* pts = scratch_.data();
    const int count = static_cast<int>(scratch_.size());
    // Covered pixels are set to `value`, not combined with it, and antialiased edges blend with
    // what is already there. Call order therefore decides the result.
    cv::fillPoly(small_, &pts, &count, 1, cv::Scalar(value), cv::LINE_AA, kShift);
}

void MaskCanvas::Fill(const Placement& placement, Outline outline, std::uint8_t value) {
    FillPolygon(Place(ShapeOf(outline).points, placement), value);
}

// The four corners are given clockwise on screen, in frame coordinates.
void MaskCanvas::FillRect(const cv::Rect2d& rect, std::uint8_t value) {
    FillPolygon({{rect.x, rect.y},
                 {rect.x + rect.width, rect.y},
                 {rect.x + rect.width, rect.y + rect.height},
                 {rect.x, rect.y + rect.height}},
                value);
}

// Without a reduction the small mask is the full mask. Otherwise it is scaled up linearly into
// `full_`. The returned reference shows no later fills until Finish runs again.
const cv::Mat& MaskCanvas::Finish() {
    if (small_.size() == frame_) return small_;
    cv::resize(small_, full_, frame_, 0, 0, cv::INTER_LINEAR);
    return full_;
}

// Where the mask is 0 the output shows `from`, where it is 255 it shows `to`, and values in
// between blend. Rows are independent, so they are split across threads.
void ComposeRuns(const cv::Mat& from, const cv::Mat& to, const cv::Mat& mask, cv::Mat& out) {
    CV_Assert(from.type() == CV_8UC3 && to.type() == CV_8UC3 && mask.type() == CV_8UC1);
    CV_Assert(from.size() == to.size() && from.size() == mask.size());
    out.create(from.size(), CV_8UC3);
    const int width = from.cols;
    cv::parallel_for_(cv::Range(0, from.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const auto* a = from.ptr<std::uint8_t>(y);
            const auto* b = to.ptr<std::uint8_t>(y);
            const auto* m = mask.ptr<std::uint8_t>(y);
            auto* o = out.ptr<std::uint8_t>(y);
            int x = 0;
            while (x < width) {
                const std::uint8_t v = m[x];
                if (v == 0 || v == 255) {
                    int end = x + 1;
                    // Eight mask bytes match this word only when all eight are 0, or all are 255.
                    // The memcpy reads them without any alignment requirement.
                    const std::uint64_t pattern = v == 0 ? 0 : ~std::uint64_t{0};
                    while (end + 8 <= width) {
                        std::uint64_t word;
                        std::memcpy(&word, m + end, 8);
                        if (word != pattern) break;
                        end += 8;
                    }
                    while (end < width && m[end] == v) ++end;
                    std::memcpy(o + 3 * x, (v == 0 ? a : b) + 3 * x,
                                3 * static_cast<std::size_t>(end - x));
                    x = end;
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    const int i = 3 * x + c;
                    // Rounded weighted mean. For v = 128, a = 0 and b = 255: (0 + 32640 + 127) /
                    // 255 gives 128.
                    o[i] = static_cast<std::uint8_t>((a[i] * (255 - v) + b[i] * v + 127) / 255);
                }
                ++x;
            }
        }
    });
}

// Point a is kept when it lies inside (da <= 0). When the edge from a to b crosses the line, the
// crossing point is added at t = da / (da - db). For example, da = -1 and db = 3 give t = 0.25. An
// empty input returns an empty result.
std::vector<cv::Point2d> ClipHalfPlane(const std::vector<cv::Point2d>& polygon, cv::Point2d normal,
                                       double limit) {
    // Sutherland-Hodgman against one edge.
    std::vector<cv::Point2d> kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const cv::Point2d& a = polygon[i];
        const cv::Point2d& b = polygon[(i + 1) % polygon.size()];
        const double da = normal.dot(a) - limit;
        const double db = normal.dot(b) - limit;
        if (da <= 0) kept.push_back(a);
        if ((da <= 0) != (db <= 0)) kept.push_back(a + (da / (da - db)) * (b - a));
    }
    return kept;
}

// Four half-planes in turn: x >= r.x, x <= r.x + width, y >= r.y, y <= r.y + height. The normal
// (-1,0) with limit -r.x expresses the first of these.
std::vector<cv::Point2d> ClipToRect(const std::vector<cv::Point2d>& polygon, const cv::Rect2d& r) {
    std::vector<cv::Point2d> clipped = ClipHalfPlane(polygon, {-1, 0}, -r.x);
    clipped = ClipHalfPlane(clipped, {1, 0}, r.x + r.width);
    clipped = ClipHalfPlane(clipped, {0, -1}, -r.y);
    return ClipHalfPlane(clipped, {0, 1}, r.y + r.height);
}

void PastePolygon(const cv::Mat& src, const cv::Matx33d& srcToOut,
                  const std::vector<cv::Point2d>& polygon, Tint tint, cv::Mat& out) {
    // The assertion bounds the brightest tinted value to 255. Capping gain at 255 then keeps w *
    // gain + bias within 16 bits. For example, gain 128 and offset 100 turn a pixel of 200 into
    // (25600 + 25600) >> 8 = 200.
    const bool plain = tint.gain == 256 && tint.offset == 0;
    CV_Assert(tint.gain >= 0 && tint.offset >= 0 && (255 * tint.gain >> 8) + tint.offset <= 255);
    const auto gain = static_cast<std::uint16_t>(std::min(tint.gain, 255));
    const auto bias = static_cast<std::uint16_t>(tint.offset << 8);
    const std::vector<cv::Point2d> visible =
        ClipToRect(polygon, cv::Rect2d(-1, -1, out.cols + 1, out.rows + 1));
    if (visible.size() < 3) return;
    double top = visible[0].y, bottom = visible[0].y;
    for (const cv::Point2d& p : visible) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Rows run from the polygon's top to one past its bottom, clamped to `out`; an empty range
    // means nothing to draw.
    const int firstRow = std::max(0, static_cast<int>(std::floor(top)));
    const int endRow = std::min(out.rows, static_cast<int>(std::ceil(bottom)) + 1);
    if (endRow <= firstRow) return;
    // warpPerspective with WARP_INVERSE_MAP expects the output-to-source mapping.
    const cv::Matx33d outToSrc = srcToOut.inv();
    // Strips of rows, each warped only across the columns the polygon covers
    // there: a turned picture's bounding box can be twice its area.
    constexpr int kStrip = 24;
    // Ceiling division: 100 rows make 5 strips, the last one 4 rows high.
    const int strips = (endRow - firstRow + kStrip - 1) / kStrip;
    // Each worker has its own buffers, and strips write disjoint rows of `out`, so the threads do
    // not share writes.
    cv::parallel_for_(cv::Range(0, strips), [&](const cv::Range& range) {
        cv::Mat warped;
        cv::Mat mask;
        std::vector<cv::Point> outline;
        for (int strip = range.start; strip < range.end; ++strip) {
            const int y0 = firstRow + strip * kStrip;
            const int y1 = std::min(endRow, y0 + kStrip);
            // The strip-clipped part is used only to find the columns to warp. The mask below is
            // drawn from the whole `visible` polygon and cut off by the mask's own bounds.
            const std::vector<cv::Point2d> part =
                ClipToRect(visible, cv::Rect2d(-1, y0 - 1, out.cols + 1, y1 - y0 + 1));
            if (part.size() < 3) continue;
            double left = part[0].x, right = part[0].x;
            for (const cv::Point2d& p : part) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
            }
            const int x0 = std::max(0, static_cast<int>(std::floor(left)));
            const int x1 = std::min(out.cols, static_cast<int>(std::ceil(right)) + 1);
            if (x1 <= x0) continue;
            const cv::Rect box(x0, y0, x1 - x0, y1 - y0);
            // Offsets box-local pixels to `out` coordinates, so that outToSrc * shift maps each
            // box pixel back into `src`.
            const cv::Matx33d shift(1, 0, x0, 0, 1, y0, 0, 0, 1);
            cv::warpPerspective(src, warped, cv::Mat(outToSrc * shift), box.size(),
                                cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
            mask.create(box.size(), CV_8UC1);
            mask.setTo(0);
            outline.clear();
            for (const cv::Point2d& p : visible) {
                outline.emplace_back(cvRound((p.x - x0) * (1 << kShift)),
                                     cvRound((p.y - y0) * (1 << kShift)));
            }
            // fillConvexPoly requires the polygon to be convex.
            cv::fillConvexPoly(mask, outline.data(), static_cast<int>(outline.size()),
                               cv::Scalar(255), cv::LINE_AA, kShift);
            cv::Mat target = out(box);
            for (int y = 0; y < box.height; ++y) {
                const auto* w = warped.ptr<std::uint8_t>(y);
                const auto* m = mask.ptr<std::uint8_t>(y);
                auto* o = target.ptr<std::uint8_t>(y);
                int x = 0;
                while (x < box.width) {
                    const int a = m[x];
                    if (a == 0 || a == 255) {
                        int end = x + 1;
                        while (end < box.width && m[end] == a) ++end;
                        // Where the mask is 0, `out` is left untouched; where it is 255, pixels
                        // are copied or tinted.
                        if (a == 255 && plain) {
                            std::memcpy(o + 3 * x, w + 3 * x,
                                        3 * static_cast<std::size_t>(end - x));
                        } else if (a == 255) {
                            // 16-bit arithmetic so the loop vectorizes; a tint
                            // never exceeds 255 (checked above).
                            for (int i = 3 * x; i < 3 * end; ++i) {
                                o[i] = static_cast<std::uint8_t>(
                                    static_cast<std::uint16_t>(w[i] * gain + bias) >> 8);
                            }
                        }
                        x = end;
                        continue;
                    }
                    for (int c = 0; c < 3; ++c) {
                        const int i = 3 * x + c;
                        const int v = plain ? w[i] : (w[i] * gain + bias) >> 8;
                        // Edge pixels blend the tinted source over what `out` already holds.
                        o[i] = static_cast<std::uint8_t>((o[i] * (255 - a) + v * a + 127) / 255);
                    }
                    ++x;
                }
            }
        }
    });
}

// `request.from` and `request.to` must have the size the canvas was created with, or ComposeRuns'
// assertion fails.
void ComposeCanvas(const FrameRequest& request, MaskCanvas& canvas, cv::Mat& out) {
    ComposeRuns(request.from, request.to, canvas.Finish(), out);
}

// The seed is mixed by multiply and xor, so even seed 0 gives a nonzero starting state.
SeededRandom::SeededRandom(std::uint32_t seed)
    : state_(0x9E3779B97F4A7C15ULL ^ (static_cast<std::uint64_t>(seed) * 0xD1B54A32D192ED03ULL)) {}

double SeededRandom::Uniform() {
    // splitmix64: the same numbers on every platform and standard library.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The top 53 bits, scaled by 2^-53, fill [0, 1) with every value exactly representable in a
    // double.
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

// The min guards against Uniform() * n rounding up to n. `n` must be at least 1.
int SeededRandom::Below(int n) { return std::min(n - 1, static_cast<int>(Uniform() * n)); }

// Fisher-Yates from the last index down, swapping each slot with a random slot at or below it. It
// draws n - 1 numbers, so the same seed gives the same order. An `n` of 0 or 1 returns the
// identity.
std::vector<int> SeededRandom::Shuffled(int n) {
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    for (int i = n - 1; i > 0; --i) std::swap(order[i], order[Below(i + 1)]);
    return order;
}

// Distance from the centre to a corner. For 1920x1080, that is about 1101.4.
double HalfDiagonal(cv::Size size) { return 0.5 * std::hypot(size.width, size.height); }

// Smoothstep: flat at both ends. For example, 0.5 stays 0.5, and 0.25 becomes 0.15625.
double Smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

}  // namespace tesselux::transitions::shapes
