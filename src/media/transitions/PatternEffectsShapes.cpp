#include <algorithm>
#include <cmath>
#include <numbers>

#include "media/transitions/PatternEffectsDrawing.h"
#include "media/transitions/PatternEffectsFamilies.h"

// Effects whose new picture grows inside polygons and circles. Polygons reach
// a little past the frame so the antialiased edges never dim its border.
namespace tesselux::transitions::pattern {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// How far outside the frame a polygon's outer edges lie.
constexpr float kOutside = 2.0f;

float HalfDiagonal(cv::Size size) {
    return 0.5f * std::hypot(static_cast<float>(size.width), static_cast<float>(size.height));
}

cv::Point2f Centre(cv::Size size) { return {size.width / 2.0f, size.height / 2.0f}; }

Polygon Box(cv::Point2f centre, float halfWidth, float halfHeight) {
    return {{centre.x - halfWidth, centre.y - halfHeight},
            {centre.x + halfWidth, centre.y - halfHeight},
            {centre.x + halfWidth, centre.y + halfHeight},
            {centre.x - halfWidth, centre.y + halfHeight}};
}

// A star of `points` points, every outer radius scaled by outer(k) (1 for a
// regular star), turned by `angle`.
template <typename Outer>
Polygon Star(cv::Point2f centre, int points, float radius, float innerRatio, float angle,
             Outer outer) {
    Polygon star;
    for (int k = 0; k < 2 * points; ++k) {
        const float r = k % 2 == 0 ? radius * outer(k / 2) : radius * innerRatio;
        const float a = angle - kPi / 2 + kPi * k / points;
        star.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return star;
}

// The pie from `pivot` between two angles (radians, screen orientation).
Polygon Pie(cv::Point2f pivot, float radius, float from, float to) {
    Polygon pie{pivot};
    const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(to - from) / 0.02f)));
    for (int i = 0; i <= steps; ++i) {
        const float a = from + (to - from) * i / steps;
        pie.push_back({pivot.x + radius * std::cos(a), pivot.y + radius * std::sin(a)});
    }
    return pie;
}

Polygon RotatedBox(cv::Point2f centre, cv::Point2f axis, float halfLength, float halfWidth) {
    const cv::Point2f normal(-axis.y, axis.x);
    return {centre - axis * halfLength - normal * halfWidth,
            centre + axis * halfLength - normal * halfWidth,
            centre + axis * halfLength + normal * halfWidth,
            centre - axis * halfLength + normal * halfWidth};
}

}  // namespace

// variant: 0 rectangles, 1 triangles, 2 circles, 3 diamonds growing in every
// cell of a grid until they cover their cells.
void RenderExpandingShapes(const FrameRequest& request, const EffectParameters& parameters,
                           cv::Mat& out) {
    cv::Mat& mask = MaskFor(request);
    const cv::Size size = mask.size();
    const float cell = std::min(size.width, size.height) / 4.5f;
    const int columns = std::max(1, static_cast<int>(std::lround(size.width / cell)));
    const int rows = std::max(1, static_cast<int>(std::lround(size.height / cell)));
    const float halfWidth = size.width / (2.0f * columns);
    const float halfHeight = size.height / (2.0f * rows);
    const auto s = static_cast<float>(request.progress);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const cv::Point2f c((2 * column + 1) * halfWidth, (2 * row + 1) * halfHeight);
            switch (parameters.variant) {
                case 0:
                    FillPolygon(mask, Box(c, s * (halfWidth + 1), s * (halfHeight + 1)));
                    break;
                case 1: {
                    // Centred on its centroid; at full size it holds the cell.
                    // Alternate cells point down, so the grid reads as a
                    // tiling of triangles.
                    const float rx = s * 1.45f * (halfWidth + 1);
                    const float ry =
                        ((row + column) % 2 == 0 ? 1.0f : -1.0f) * s * 1.45f * (halfHeight + 1);
                    FillPolygon(mask, {{c.x, c.y - 2 * ry},
                                       {c.x + 1.7321f * rx, c.y + ry},
                                       {c.x - 1.7321f * rx, c.y + ry}});
                    break;
                }
                case 2:
                    FillCircle(mask, c, s * (std::hypot(halfWidth, halfHeight) + 1));
                    break;
                default:
                    FillPolygon(mask, {{c.x, c.y - 2 * s * (halfHeight + 1)},
                                       {c.x + 2 * s * (halfWidth + 1), c.y},
                                       {c.x, c.y + 2 * s * (halfHeight + 1)},
                                       {c.x - 2 * s * (halfWidth + 1), c.y}});
                    break;
            }
        }
    }
    Compose(request, mask, out);
}

// variant 0: the new picture in a circle growing from the centre; 1: the old
// picture in a circle shrinking to it.
void RenderCircularWipe(const FrameRequest& request, const EffectParameters& parameters,
                        cv::Mat& out) {
    const bool shrink = parameters.variant == 1;
    cv::Mat& mask = MaskFor(request, shrink ? 255 : 0);
    const float reach = HalfDiagonal(mask.size()) + 1;
    const auto p = static_cast<float>(request.progress);
    FillCircle(mask, Centre(mask.size()), (shrink ? 1 - p : p) * reach, shrink ? 0 : 255);
    Compose(request, mask, out);
}

// direction: corner the straight diagonal front leaves (0 top left, 1 top
// right, 2 bottom left, 3 bottom right); at half way it lies on the other
// diagonal.
void RenderDiagonalWipe(const FrameRequest& request, const EffectParameters& parameters,
                        cv::Mat& out) {
    cv::Mat& mask = MaskFor(request);
    const auto w = static_cast<float>(mask.cols);
    const auto h = static_cast<float>(mask.rows);
    const auto p = static_cast<float>(request.progress);
    // x / w + y / h < 2p, from the top left corner, then mirrored.
    Polygon triangle{{-kOutside, -kOutside},
                     {w * (2 * p + kOutside / h), -kOutside},
                     {-kOutside, h * (2 * p + kOutside / w)}};
    for (cv::Point2f& v : triangle) {
        if (parameters.direction == 1 || parameters.direction == 3) v.x = w - v.x;
        if (parameters.direction >= 2) v.y = h - v.y;
    }
    FillPolygon(mask, triangle);
    Compose(request, mask, out);
}

// variant 0: a hand pivoting on a top corner sweeps a quarter turn across
// the diagonal; 1: a hand pivoting on the middle of the bottom edge sweeps a
// half turn. direction 0 clockwise, 1 counter-clockwise.
void RenderSweep(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    cv::Mat& mask = MaskFor(request);
    const cv::Size size = mask.size();
    const auto p = static_cast<float>(request.progress);
    const bool clockwise = parameters.direction == 0;
    const float radius = 4 * HalfDiagonal(size) + 4;
    if (parameters.variant == 0) {
        // Screen angles grow clockwise: along the top edge, then down.
        const cv::Point2f pivot =
            clockwise ? cv::Point2f(-1, -1) : cv::Point2f(static_cast<float>(size.width) + 1, -1);
        const float start = clockwise ? 0 : kPi;
        const float end = kPi / 2;
        FillPolygon(mask, Pie(pivot, radius, start, start + (end - start) * p));
    } else {
        const cv::Point2f pivot(size.width / 2.0f, static_cast<float>(size.height) + 1);
        const float start = clockwise ? kPi : 2 * kPi;
        const float end = clockwise ? 2 * kPi : kPi;
        FillPolygon(mask, Pie(pivot, radius, start, start + (end - start) * p));
    }
    Compose(request, mask, out);
}

// variant 0: a rectangle of the frame's shape; 1: a five-pointed star;
// 2: a starburst of `count` uneven rays. Each grows from the centre while
// turning (direction 0 clockwise, 1 counter-clockwise) and lands covering
// the frame.
void RenderRotatingShape(const FrameRequest& request, const EffectParameters& parameters,
                         cv::Mat& out) {
    cv::Mat& mask = MaskFor(request);
    const cv::Size size = mask.size();
    const cv::Point2f c = Centre(size);
    const auto p = static_cast<float>(request.progress);
    const float turn = parameters.direction == 0 ? 1.0f : -1.0f;
    const float reach = HalfDiagonal(size) + 1;
    switch (parameters.variant) {
        case 0: {
            // Half a turn to go at the start, square to the frame at the end.
            const float angle = turn * (p - 1) * kPi / 2;
            const cv::Point2f axis(std::cos(angle), std::sin(angle));
            const cv::Point2f across(-axis.y, axis.x);
            const float a = p * (size.width / 2.0f + 1);
            const float b = p * (size.height / 2.0f + 1);
            FillPolygon(mask, {c - axis * a - across * b, c + axis * a - across * b,
                               c + axis * a + across * b, c - axis * a + across * b});
            break;
        }
        case 1:
            // The inner corners, the star's nearest points, reach the frame's corners.
            FillPolygon(mask, Star(c, 5, p * reach / 0.5f, 0.5f, turn * p * 0.8f * kPi,
                                   [](int) { return 1.0f; }));
            break;
        default: {
            const int rays = std::max(3, parameters.count);
            const float inner = 0.6f;
            FillPolygon(mask, Star(c, rays, p * reach / inner, inner, turn * p * 2 * kPi / rays * 2,
                                   [rays](int k) { return 0.75f + 0.25f * Hash01(k, rays); }));
            break;
        }
    }
    Compose(request, mask, out);
}

// direction 0 clockwise, 1 counter-clockwise: the cells of a grid fill one
// after another along a spiral from the top corner to the middle, each wiped
// in the way the spiral runs.
void RenderSpiral(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    cv::Mat& mask = MaskFor(request);
    const cv::Size size = mask.size();
    const float cell = std::min(size.width, size.height) / 5.0f;
    const int columns = std::max(1, static_cast<int>(std::lround(size.width / cell)));
    const int rows = std::max(1, static_cast<int>(std::lround(size.height / cell)));
    const int total = columns * rows;
    const float w = static_cast<float>(size.width) / columns;
    const float h = static_cast<float>(size.height) / rows;
    const bool mirrored = parameters.direction == 1;
    // Each cell takes a little longer than its turn, so neighbours overlap.
    constexpr float kOverlap = 2.0f;
    const float step = static_cast<float>(request.progress) * (total + kOverlap - 1);
    int left = 0, top = 0, right = columns - 1, bottom = rows - 1;
    int order = 0;
    auto fill = [&](int column, int row, int dx, int dy) {
        const float q = std::clamp((step - order++) / kOverlap, 0.0f, 1.0f);
        if (q <= 0) return;
        if (mirrored) {
            column = columns - 1 - column;
            dx = -dx;
        }
        float x0 = column * w, x1 = x0 + w, y0 = row * h, y1 = y0 + h;
        // Cells on the border reach past it.
        if (column == 0) x0 -= kOutside;
        if (column == columns - 1) x1 += kOutside;
        if (row == 0) y0 -= kOutside;
        if (row == rows - 1) y1 += kOutside;
        if (dx > 0) x1 = x0 + q * (x1 - x0);
        if (dx < 0) x0 = x1 - q * (x1 - x0);
        if (dy > 0) y1 = y0 + q * (y1 - y0);
        if (dy < 0) y0 = y1 - q * (y1 - y0);
        FillPolygon(mask, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    };
    while (left <= right && top <= bottom) {
        for (int x = left; x <= right; ++x) fill(x, top, x < right ? 1 : 0, x < right ? 0 : 1);
        for (int y = top + 1; y <= bottom; ++y) fill(right, y, 0, 1);
        if (top < bottom) {
            for (int x = right - 1; x >= left; --x) fill(x, bottom, -1, 0);
        }
        if (left < right) {
            for (int y = bottom - 1; y > top; --y) fill(left, y, 0, -1);
        }
        ++left, ++top, --right, --bottom;
    }
    Compose(request, mask, out);
}

// direction: the side (Side) the arrow comes from; its point leads.
void RenderArrowWipe(const FrameRequest& request, const EffectParameters& parameters,
                     cv::Mat& out) {
    cv::Mat& mask = MaskFor(request);
    const Orientation o{static_cast<Side>(parameters.direction), mask.size()};
    const float across = o.across();
    const float depth = 0.5f * across;
    const float tip = static_cast<float>(request.progress) * (o.along() + depth + kOutside);
    const auto edge = [&](float v) {
        return tip - depth * std::abs(v - across / 2) / (across / 2);
    };
    Polygon arrow{o.Map(-kOutside, -kOutside), o.Map(edge(-kOutside), -kOutside),
                  o.Map(tip, across / 2), o.Map(edge(across + kOutside), across + kOutside),
                  o.Map(-kOutside, across + kOutside)};
    FillPolygon(mask, arrow);
    Compose(request, mask, out);
}

// variant 0: two wedges from the left and right edges meet point to point
// in the middle and widen; 1: the same from the top and bottom edges.
void RenderBowTie(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    cv::Mat& mask = MaskFor(request);
    const auto p = static_cast<float>(request.progress);
    for (const Side side : parameters.variant == 0 ? std::array{kFromLeft, kFromRight}
                                                   : std::array{kFromTop, kFromBottom}) {
        const Orientation o{side, mask.size()};
        const float across = o.across();
        const float reach = p * 1.1f * (o.along() + kOutside);
        const float spread = p * 1.1f * (across + kOutside);
        FillPolygon(mask, {o.Map(-kOutside, across / 2 - spread), o.Map(reach, across / 2),
                           o.Map(-kOutside, across / 2 + spread)});
    }
    Compose(request, mask, out);
}

// variant 0: the new picture in an X growing from the centre along both
// diagonals; 1: the old picture in an X shrinking to the centre.
void RenderDiagonalCross(const FrameRequest& request, const EffectParameters& parameters,
                         cv::Mat& out) {
    const bool shrink = parameters.variant == 1;
    cv::Mat& mask = MaskFor(request, shrink ? 255 : 0);
    const cv::Size size = mask.size();
    const auto w = static_cast<float>(size.width);
    const auto h = static_cast<float>(size.height);
    const float diagonal = std::hypot(w, h);
    const auto p = static_cast<float>(request.progress);
    const float s = shrink ? 1 - p : p;
    // Every point of the frame lies within w*h/(2*diagonal) of a diagonal.
    // The arms grow long before they grow wide, so the X reads as an X.
    const float halfWidth = (0.3f + 0.7f * s) * s * (1.1f * w * h / (2 * diagonal) + 1);
    const float halfLength = s * (0.55f * diagonal + 1);
    const std::uint8_t value = shrink ? 0 : 255;
    FillPolygon(mask, RotatedBox(Centre(size), {w / diagonal, h / diagonal}, halfLength, halfWidth),
                value);
    FillPolygon(mask,
                RotatedBox(Centre(size), {w / diagonal, -h / diagonal}, halfLength, halfWidth),
                value);
    Compose(request, mask, out);
}

// variant 0: a band with zigzag edges opens from the horizon up and down;
// 1: from the vertical centre line left and right.
void RenderZigzag(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    cv::Mat& mask = MaskFor(request);
    // From the top: u runs down (the opening), v across (the teeth).
    const Orientation o{parameters.variant == 0 ? kFromTop : kFromLeft, mask.size()};
    const float across = o.across();
    const float middle = o.along() / 2;
    const float period = std::max(across / 12.0f, 2.0f);
    const float amplitude = period / 2;
    const float open =
        static_cast<float>(request.progress) * (middle + amplitude + kOutside) - amplitude;
    const int teeth = static_cast<int>(std::ceil((across + 2 * kOutside) / (period / 2))) + 1;
    Polygon band;
    for (int k = 0; k <= teeth; ++k) {
        const float v = -kOutside + k * period / 2;
        band.push_back(o.Map(middle - std::max(0.0f, open + amplitude * (k % 2)), v));
    }
    for (int k = teeth; k >= 0; --k) {
        const float v = -kOutside + k * period / 2;
        band.push_back(o.Map(middle + std::max(0.0f, open + amplitude * (k % 2)), v));
    }
    FillPolygon(mask, band);
    Compose(request, mask, out);
}

}  // namespace tesselux::transitions::pattern
