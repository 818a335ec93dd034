// The effects that move the pictures themselves: page flips, cubes, twists,
// and the Pacman that eats the old picture.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "media/transitions/ShapeEffectsCommon.h"
#include "media/transitions/ShapeEffectsFamilies.h"

namespace tesselux::transitions::shapes {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kShift = 3;

using Quad = std::array<cv::Point2d, 4>;  // top left, top right, bottom right, bottom left

Tint Shade(double shade) {
    return {static_cast<int>(std::lround(std::clamp(shade, 0.0, 1.0) * 256)), 0};
}

// Draws all of `src` onto `out` inside `quad`, given in coordinates in which
// the frame spans [0, width] x [0, height], darkened by `shade`.
void WarpQuad(const cv::Mat& src, const Quad& quad, double shade, cv::Mat& out) {
    const std::array<cv::Point2f, 4> from = {
        cv::Point2f(-0.5f, -0.5f), cv::Point2f(src.cols - 0.5f, -0.5f),
        cv::Point2f(src.cols - 0.5f, src.rows - 0.5f), cv::Point2f(-0.5f, src.rows - 0.5f)};
    std::array<cv::Point2f, 4> to;
    std::vector<cv::Point2d> polygon;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2d centre = quad[i] - cv::Point2d(0.5, 0.5);
        to[i] = cv::Point2f(static_cast<float>(centre.x), static_cast<float>(centre.y));
        polygon.push_back(centre);
    }
    const cv::Matx33d homography = cv::getPerspectiveTransform(from.data(), to.data());
    PastePolygon(src, homography, polygon, Shade(shade), out);
}

void Fill(cv::Mat& out, cv::Vec3b colour) {
    out.setTo(cv::Scalar(colour[0], colour[1], colour[2]));
}

}  // namespace

void PageFlip(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const bool reverse = parameters.direction == 1;
    // Played backwards, the new picture is the page being laid down.
    const cv::Mat& page = reverse ? request.to : request.from;
    const cv::Mat& under = reverse ? request.from : request.to;
    const double turned = reverse ? 1 - request.progress : request.progress;
    const int width = page.cols;
    const int height = page.rows;
    // The fold is the line n . q = fold (pixel centres); the page beyond it has
    // lifted and lies mirrored on this side of the line, its back up.
    cv::Point2d n = parameters.variant == 0 ? cv::Point2d(1, 0) : cv::Point2d(1.6, 1);
    n *= 1.0 / cv::norm(n);
    const double near = -0.5 * (n.x + n.y);
    const double far = n.x * (width - 0.5) + n.y * (height - 0.5);
    const double fold = far + 1 - turned * (far - near + 2);
    const double shadowWidth = 0.05 * std::min(width, height) + 1;

    page.copyTo(out);
    // Uncovered: the picture below, shaded by the lifted page near the fold.
    cv::parallel_for_(cv::Range(0, height), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const double edge = (fold - n.y * y) / n.x;  // d = 0 here
            const int first = std::max(0, static_cast<int>(std::floor(edge - 0.5)));
            if (first >= width) continue;
            auto* o = out.ptr<std::uint8_t>(y);
            const auto* b = under.ptr<std::uint8_t>(y);
            // Far past the frame on the left the whole row is uncovered.
            const int shadowEnd = static_cast<int>(
                std::clamp(std::ceil(edge + shadowWidth / n.x) + 1, 0.0, double(width)));
            std::memcpy(o + 3 * shadowEnd, b + 3 * shadowEnd,
                        3 * static_cast<std::size_t>(width - shadowEnd));
            for (int x = first; x < shadowEnd; ++x) {
                const double d = n.x * x + n.y * y - fold;
                const double cover = std::clamp(d + 0.5, 0.0, 1.0);
                if (cover <= 0) continue;
                const double dark = 0.5 + 0.5 * std::clamp(d / shadowWidth, 0.0, 1.0);
                for (int c = 0; c < 3; ++c) {
                    const double v = b[3 * x + c] * dark;
                    o[3 * x + c] =
                        cv::saturate_cast<std::uint8_t>(o[3 * x + c] * (1 - cover) + v * cover);
                }
            }
        }
    });
    // The back: the frame mirrored in the fold, on this side of it.
    const cv::Matx33d reflect(1 - 2 * n.x * n.x, -2 * n.x * n.y, 2 * fold * n.x, -2 * n.x * n.y,
                              1 - 2 * n.y * n.y, 2 * fold * n.y, 0, 0, 1);
    std::vector<cv::Point2d> back;
    for (const cv::Point2d corner :
         {cv::Point2d(-0.5, -0.5), cv::Point2d(width - 0.5, -0.5),
          cv::Point2d(width - 0.5, height - 0.5), cv::Point2d(-0.5, height - 0.5)}) {
        const cv::Vec3d mirrored = reflect * cv::Vec3d(corner.x, corner.y, 1);
        back.emplace_back(mirrored[0], mirrored[1]);
    }
    back = ClipHalfPlane(back, n, fold);
    if (back.size() < 3) return;
    // The picture shows faintly through pale paper.
    PastePolygon(page, reflect, back, Tint{102, 140}, out);
}

void CubeRotate(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const cv::Size size = request.from.size();
    const bool horizontal = parameters.direction <= 1;
    const bool newFirst = parameters.direction == 0 || parameters.direction == 2;
    const double angle = request.progress * kPi / 2;
    const int extent = horizontal ? size.width : size.height;
    // Seen from far away, a turning cube's two faces share the width in the
    // ratio of their sines.
    const int newSpan = static_cast<int>(
        std::lround(extent * std::sin(angle) / (std::sin(angle) + std::cos(angle))));
    const int cut = newFirst ? newSpan : extent - newSpan;
    const auto part = [&](int a, int b) {
        return horizontal ? cv::Rect(a, 0, b - a, size.height) : cv::Rect(0, a, size.width, b - a);
    };
    // Each face squeezed into its part of the frame, darker as it turns away.
    const auto face = [&](const cv::Mat& picture, cv::Rect where, double shade) {
        if (where.width <= 0 || where.height <= 0) return;
        cv::Mat target = out(where);
        cv::resize(picture, target, where.size(), 0, 0, cv::INTER_LINEAR);
        if (shade < 1) target.convertTo(target, -1, shade);
    };
    const double newShade = 0.45 + 0.55 * std::sin(angle);
    const double oldShade = 0.45 + 0.55 * std::cos(angle);
    if (newFirst) {
        face(request.to, part(0, cut), newShade);
        face(request.from, part(cut, extent), oldShade);
    } else {
        face(request.from, part(0, cut), oldShade);
        face(request.to, part(cut, extent), newShade);
    }
}

void CubeRotate3D(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const cv::Size size = request.from.size();
    const bool horizontal = parameters.direction <= 1;
    const bool mirrored = parameters.direction == 1 || parameters.direction == 3;
    const double angle = request.progress * kPi / 2;
    // A cube of side 2 about the origin, the camera on the z axis; at rest the
    // front face fills the frame exactly.
    constexpr double kCamera = 3.5;
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    struct Edge {
        double along;  // -1..1 across the frame at the front face's distance
        double half;   // half the edge's height, 1 at the front face's distance
    };
    const auto project = [&](double x, double z) {
        const double depth = kCamera - z;
        return Edge{x * (kCamera - 1) / depth, (kCamera - 1) / depth};
    };
    // The edges in the "from left" turn: the new face arrives from the left.
    const Edge newFar = project(-c - s, s - c);
    const Edge shared = project(-c + s, s + c);
    const Edge oldFar = project(c + s, c - s);
    const double extent = horizontal ? size.width : size.height;
    const double depthExtent = horizontal ? size.height : size.width;
    // In pixel centres: the frame's corners are at -0.5 and size - 0.5.
    const auto point = [&](const Edge& edge, double side) {
        const double along = (mirrored ? -edge.along : edge.along) * extent / 2 + extent / 2;
        const double across = side * edge.half * depthExtent / 2 + depthExtent / 2;
        return (horizontal ? cv::Point2d(along, across) : cv::Point2d(across, along)) -
               cv::Point2d(0.5, 0.5);
    };
    // A face from its edge nearer the start of the picture to the other one.
    const auto face = [&](const Edge& first, const Edge& second) {
        return horizontal ? CubeFace{{point(first, -1), point(second, -1), point(second, 1),
                                      point(first, 1)},
                                     true}
                          : CubeFace{{point(first, -1), point(first, 1), point(second, 1),
                                      point(second, -1)},
                                     false};
    };
    Fill(out, request.background);
    const double newShade = 0.4 + 0.6 * s;
    const double oldShade = 0.4 + 0.6 * c;
    if (!mirrored) {
        if (shared.along > newFar.along)
            PasteCubeFace(request.to, face(newFar, shared), newShade, out);
        if (oldFar.along > shared.along)
            PasteCubeFace(request.from, face(shared, oldFar), oldShade, out);
    } else {
        if (shared.along > newFar.along)
            PasteCubeFace(request.to, face(shared, newFar), newShade, out);
        if (oldFar.along > shared.along)
            PasteCubeFace(request.from, face(oldFar, shared), oldShade, out);
    }
}

void Twist(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const cv::Size size = request.from.size();
    const bool in = parameters.direction == 0;
    const cv::Mat& still = in ? request.from : request.to;
    const cv::Mat& moving = in ? request.to : request.from;
    const double grown = in ? request.progress : 1 - request.progress;
    // Turns one and a half times on its way in or out.
    const double turn = (1 - grown) * 3 * kPi;
    still.copyTo(out);
    const int cols = std::max(1, parameters.count);
    const int rows = std::max(
        1, static_cast<int>(std::lround(cols * static_cast<double>(size.height) / size.width)));
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int x0 = col * size.width / cols;
            const int x1 = (col + 1) * size.width / cols;
            const int y0 = row * size.height / rows;
            const int y1 = (row + 1) * size.height / rows;
            if (x1 <= x0 || y1 <= y0) continue;
            const cv::Rect tile(x0, y0, x1 - x0, y1 - y0);
            Placement placement;
            placement.centre = {x0 + tile.width / 2.0, y0 + tile.height / 2.0};
            placement.scaleX = grown * tile.width / 2.0;
            placement.scaleY = grown * tile.height / 2.0;
            placement.turn = turn;
            const std::vector<cv::Point2d> corners =
                Place({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, placement);
            if (grown * std::min(tile.width, tile.height) < 0.5) continue;
            WarpQuad(moving(tile), {corners[0], corners[1], corners[2], corners[3]}, 1.0, out);
        }
    }
}

void Pacman(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const cv::Size size = request.from.size();
    const int rows = std::max(1, parameters.count);
    const bool together = parameters.variant == 1;
    request.from.copyTo(out);
    const auto rowTop = [&](int row) { return row * size.height / rows; };
    struct Runner {
        int row;
        double travelled;  // 0..1 across the row
        bool rightwards;
        bool entersFromOutside = true;
        bool leavesFrame = true;
    };
    std::vector<Runner> runners;
    const double p = request.progress;
    if (together) {
        for (int row = 0; row < rows; ++row) {
            runners.push_back({row, p, (row % 2 == 0) == (parameters.direction == 0)});
        }
    } else {
        // One Pacman runs the rows in turn, turning round at the end of each.
        const double run = p * rows;
        const int row = std::min(rows - 1, static_cast<int>(run));
        const cv::Rect eaten(0, 0, size.width, rowTop(row));
        if (eaten.height > 0) request.to(eaten).copyTo(out(eaten));
        // It turns round inside the frame, so it is always in sight.
        runners.push_back({row, run - row, (row % 2 == 0) == (parameters.direction == 0), row == 0,
                           row == rows - 1});
    }
    for (const Runner& runner : runners) {
        const int y0 = rowTop(runner.row);
        const int y1 = rowTop(runner.row + 1);
        if (y1 <= y0) continue;
        const double radius = (y1 - y0) / 2.0;
        // From just outside one side (or just inside it, after a turn) to the
        // other side.
        const double start = runner.entersFromOutside ? -radius : radius;
        const double end = runner.leavesFrame ? size.width + radius : size.width - radius;
        const double head = start + runner.travelled * (end - start);
        const double centreX = runner.rightwards ? head : size.width - head;
        const int eaten = std::clamp(
            static_cast<int>(std::lround(runner.rightwards ? centreX : size.width - centreX)), 0,
            size.width);
        const cv::Rect behind = runner.rightwards
                                    ? cv::Rect(0, y0, eaten, y1 - y0)
                                    : cv::Rect(size.width - eaten, y0, eaten, y1 - y0);
        if (behind.width > 0) request.to(behind).copyTo(out(behind));
        // The mouth opens and shuts as it goes.
        const double chew = std::abs(std::sin(head / std::max(1.0, radius) * 1.6));
        const double mouth = (0.04 + 0.3 * chew) * kPi;
        const cv::Point2d centre(centreX, y0 + radius - 0.5);
        const double facing = runner.rightwards ? 0 : kPi;
        std::vector<cv::Point> body;
        body.emplace_back(cvRound(centre.x * 8), cvRound(centre.y * 8));
        constexpr int kSteps = 48;
        for (int i = 0; i <= kSteps; ++i) {
            const double a = facing + mouth + (2 * kPi - 2 * mouth) * i / kSteps;
            body.emplace_back(cvRound((centre.x + radius * std::cos(a)) * 8),
                              cvRound((centre.y + radius * std::sin(a)) * 8));
        }
        const cv::Point* pts = body.data();
        const int count = static_cast<int>(body.size());
        cv::fillPoly(out, &pts, &count, 1, cv::Scalar(0, 215, 255), cv::LINE_AA, kShift);
        const cv::Point2d eye(centre.x + (runner.rightwards ? 0.15 : -0.15) * radius,
                              centre.y - 0.5 * radius);
        cv::circle(out, cv::Point(cvRound(eye.x * 8), cvRound(eye.y * 8)),
                   std::max(1, cvRound(radius * 0.12 * 8)), cv::Scalar(20, 20, 20), cv::FILLED,
                   cv::LINE_AA, kShift);
    }
}

}  // namespace tesselux::transitions::shapes
