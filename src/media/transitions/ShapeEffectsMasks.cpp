// The effects that only decide, pixel by pixel, which picture shows: a mask
// drawn from shapes, then one compose.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "media/transitions/Compose.h"
#include "media/transitions/ShapeEffectsCommon.h"
#include "media/transitions/ShapeEffectsFamilies.h"

namespace tesselux::transitions::shapes {

namespace {

constexpr double kPi = std::numbers::pi;

cv::Point2d Centre(cv::Size size) { return {(size.width - 1) / 2.0, (size.height - 1) / 2.0}; }

// The placement of an outline about the frame's centre, grown by `amount`
// (0..1) until it covers the whole frame.
Placement Grown(cv::Size size, Outline outline, double amount, double turn) {
    Placement placement;
    placement.centre = Centre(size);
    placement.turn = turn;
    if (outline == Outline::Diamond) {
        // The diamond keeps the frame's proportions, touching its corners at 1.
        placement.scaleX = amount * (size.width + 2);
        placement.scaleY = amount * (size.height + 2);
    } else {
        const double cover = (HalfDiagonal(size) + 2) / ShapeOf(outline).inRadius;
        placement.scaleX = placement.scaleY = amount * cover;
    }
    return placement;
}

// A grid of roughly square cells, `across` cells on the short side.
struct Grid {
    int cols = 1;
    int rows = 1;
    double cellWidth = 1;
    double cellHeight = 1;
};

Grid MakeGrid(cv::Size size, double across) {
    Grid grid;
    const double cell = std::min(size.width, size.height) / across;
    grid.cols = std::max(1, static_cast<int>(std::lround(size.width / cell)));
    grid.rows = std::max(1, static_cast<int>(std::lround(size.height / cell)));
    grid.cellWidth = static_cast<double>(size.width) / grid.cols;
    grid.cellHeight = static_cast<double>(size.height) / grid.rows;
    return grid;
}

// A cell's rectangle, widened by a pixel so neighbours overlap and no seam shows.
cv::Rect2d CellRect(const Grid& grid, int col, int row, double fraction) {
    const double w = grid.cellWidth * fraction + 2 * fraction;
    const double h = grid.cellHeight * fraction + 2 * fraction;
    const double cx = (col + 0.5) * grid.cellWidth - 0.5;
    const double cy = (row + 0.5) * grid.cellHeight - 0.5;
    return {cx - w / 2, cy - h / 2, w, h};
}

}  // namespace

void ShapeWipe(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const cv::Size size = request.from.size();
    const auto outline = static_cast<Outline>(parameters.variant);
    const double p = request.progress;
    const double turn = parameters.count * kPi / 180.0 * p;
    MaskCanvas canvas(size, parameters.direction == 0 ? 0 : 255);
    switch (parameters.direction) {
        case 0:
            canvas.Fill(Grown(size, outline, p, turn), outline, 255);
            break;
        case 1:
            canvas.Fill(Grown(size, outline, 1 - p, turn), outline, 0);
            break;
        default:
            // A shape closing in from outside while another grows from the
            // middle; they meet halfway.
            canvas.Fill(Grown(size, outline, 1 - 0.5 * p, turn), outline, 0);
            canvas.Fill(Grown(size, outline, 0.5 * p, turn), outline, 255);
            break;
    }
    ComposeCanvas(request, canvas, out);
}

void RandomShapes(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const cv::Size size = request.from.size();
    const auto outline = static_cast<Outline>(parameters.variant);
    const Grid grid = MakeGrid(size, 4.5);
    SeededRandom random(request.seed);
    MaskCanvas canvas(size, 0);
    // Shapes pop up at spread-out times and keep growing to the end, when
    // each covers its cell: the covered part grows steadily, not all at once.
    constexpr double kLastStart = 0.8;
    const double tilt = outline == Outline::Heart ? 0.5 : 2 * kPi;
    for (int row = 0; row < grid.rows; ++row) {
        for (int col = 0; col < grid.cols; ++col) {
            // Anywhere inside its cell, so the shapes look scattered, yet every
            // cell is covered by its own shape in the end.
            const double fx = 0.15 + 0.7 * random.Uniform();
            const double fy = 0.15 + 0.7 * random.Uniform();
            const double start = kLastStart * random.Uniform();
            const double turn = tilt * (random.Uniform() - 0.5);
            const double grown = std::clamp((request.progress - start) / (1 - start), 0.0, 1.0);
            if (grown <= 0) continue;
            Placement placement;
            placement.centre = {(col + fx) * grid.cellWidth, (row + fy) * grid.cellHeight};
            const double reach = std::hypot(std::max(fx, 1 - fx) * grid.cellWidth,
                                            std::max(fy, 1 - fy) * grid.cellHeight) +
                                 2;
            // Slow at first: a shape's points reach far past its cell long
            // before its hollows close.
            placement.scaleX = placement.scaleY =
                std::pow(grown, 1.5) * reach / ShapeOf(outline).inRadius;
            placement.turn = turn;
            canvas.Fill(placement, outline);
        }
    }
    ComposeCanvas(request, canvas, out);
}

void ExpandingShapes(const FrameRequest& request, const EffectParameters& parameters,
                     cv::Mat& out) {
    const cv::Size size = request.from.size();
    const auto outline = static_cast<Outline>(parameters.variant);
    const Grid grid = MakeGrid(size, 3);
    MaskCanvas canvas(size, 0);
    const double reach = 0.5 * std::hypot(grid.cellWidth, grid.cellHeight) + 2;
    // Grows slowly at first: the shapes are recognisable while small and
    // their union closes quickly once they touch.
    const double scale = std::pow(request.progress, 1.5) * reach / ShapeOf(outline).inRadius;
    for (int row = 0; row < grid.rows; ++row) {
        for (int col = 0; col < grid.cols; ++col) {
            Placement placement;
            placement.centre = {(col + 0.5) * grid.cellWidth - 0.5,
                                (row + 0.5) * grid.cellHeight - 0.5};
            placement.scaleX = placement.scaleY = scale;
            canvas.Fill(placement, outline);
        }
    }
    ComposeCanvas(request, canvas, out);
}

void ZigzagWipe(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const cv::Size size = request.from.size();
    const bool vertical = parameters.direction == 1;
    // Work along the edge (length) and across it (depth); swap for columns.
    const double length = vertical ? size.height : size.width;
    const double depth = vertical ? size.width : size.height;
    const int teeth = std::max(2, static_cast<int>(std::lround(length / (depth / 6))));
    const double amplitude = length / teeth / 2;
    const double edge = -amplitude + request.progress * (depth / 2 + 2 * amplitude);
    MaskCanvas canvas(size, 0);
    for (const int side : {0, 1}) {
        std::vector<cv::Point2d> points;
        for (int i = 0; i <= 2 * teeth; ++i) {
            const double along = -0.5 + length * i / (2.0 * teeth);
            double across = edge + ((i % 2 == 0) ? -amplitude : amplitude);
            if (side == 1) across = depth - 1 - across;
            points.emplace_back(along, across);
        }
        const double outside = side == 0 ? -8 : depth + 8;
        points.emplace_back(length + 8, outside);
        points.emplace_back(-8, outside);
        if (vertical) {
            for (cv::Point2d& p : points) std::swap(p.x, p.y);
        }
        canvas.FillPolygon(points);
    }
    ComposeCanvas(request, canvas, out);
}

void DiagonalBoxes(const FrameRequest& request, const EffectParameters&, cv::Mat& out) {
    const cv::Size size = request.from.size();
    const Grid grid = MakeGrid(size, 6);
    const int diagonals = std::max(1, grid.cols + grid.rows - 2);
    constexpr double kGrowth = 0.4;
    MaskCanvas canvas(size, 0);
    for (int row = 0; row < grid.rows; ++row) {
        for (int col = 0; col < grid.cols; ++col) {
            const double start = (1 - kGrowth) * (col + row) / diagonals;
            const double grown = Smooth((request.progress - start) / kGrowth);
            if (grown > 0) canvas.FillRect(CellRect(grid, col, row, grown));
        }
    }
    ComposeCanvas(request, canvas, out);
}

void RandomBigBoxes(const FrameRequest& request, const EffectParameters&, cv::Mat& out) {
    const cv::Size size = request.from.size();
    const Grid grid = MakeGrid(size, 3);
    const int count = grid.cols * grid.rows;
    const std::vector<int> order = SeededRandom(request.seed).Shuffled(count);
    const double shown = request.progress * count;
    MaskCanvas canvas(size, 0);
    // The box fading in now goes first, so the full ones drawn after it keep
    // their shared edges solid.
    const int fading = static_cast<int>(shown);
    if (fading < count) {
        const int cell = order[fading];
        const auto value = static_cast<std::uint8_t>(std::lround(255 * (shown - fading)));
        canvas.FillRect(CellRect(grid, cell % grid.cols, cell / grid.cols, 1), value);
    }
    for (int k = 0; k < std::min(fading, count); ++k) {
        canvas.FillRect(CellRect(grid, order[k] % grid.cols, order[k] / grid.cols, 1));
    }
    ComposeCanvas(request, canvas, out);
}

namespace {

// One side of a jigsaw piece from `a` to `b`: straight, with a round knob in
// the middle pushed out by `knob` (+1 outward, -1 inward, 0 none) along `normal`.
void PuzzleEdge(cv::Point2d a, cv::Point2d b, cv::Point2d normal, int knob, double size,
                std::vector<cv::Point2d>& points) {
    points.push_back(a);
    if (knob == 0) return;
    const cv::Point2d along = b - a;
    const auto at = [&](double t, double n) { return a + t * along + knob * n * size * normal; };
    constexpr double kRadius = 0.16;
    constexpr double kHeight = 0.2;
    constexpr int kSteps = 14;
    // The neck, then most of a circle round the knob, then back to the side.
    points.push_back(at(0.40, 0));
    const double first = kPi + 1.0;
    const double last = -1.0;
    for (int i = 0; i <= kSteps; ++i) {
        const double angle = first + (last - first) * i / kSteps;
        const double t = 0.5 + kRadius * std::cos(angle) * size / cv::norm(along);
        points.push_back(at(t, kHeight + kRadius * std::sin(angle)));
    }
    points.push_back(at(0.60, 0));
}

}  // namespace

void PuzzlePieces(const FrameRequest& request, const EffectParameters&, cv::Mat& out) {
    const cv::Size size = request.from.size();
    const Grid grid = MakeGrid(size, 4);
    const int count = grid.cols * grid.rows;
    SeededRandom random(request.seed);
    // Whether the knob on each inner edge points right/down (+1) or left/up (-1).
    std::vector<int> across(static_cast<std::size_t>(grid.rows * grid.cols));
    std::vector<int> down(across.size());
    for (int& k : across) k = random.Uniform() < 0.5 ? 1 : -1;
    for (int& k : down) k = random.Uniform() < 0.5 ? 1 : -1;
    const std::vector<int> order = random.Shuffled(count);
    const double knobSize = std::min(grid.cellWidth, grid.cellHeight);

    const auto piece = [&](int cell) {
        const int col = cell % grid.cols;
        const int row = cell / grid.cols;
        const double x0 = col * grid.cellWidth - 0.5;
        const double y0 = row * grid.cellHeight - 0.5;
        const double x1 = x0 + grid.cellWidth;
        const double y1 = y0 + grid.cellHeight;
        const int top = row > 0 ? -down[(row - 1) * grid.cols + col] : 0;
        const int right = col + 1 < grid.cols ? across[cell] : 0;
        const int bottom = row + 1 < grid.rows ? down[cell] : 0;
        const int left = col > 0 ? -across[cell - 1] : 0;
        std::vector<cv::Point2d> points;
        PuzzleEdge({x0, y0}, {x1, y0}, {0, -1}, top, knobSize, points);
        PuzzleEdge({x1, y0}, {x1, y1}, {1, 0}, right, knobSize, points);
        PuzzleEdge({x1, y1}, {x0, y1}, {0, 1}, bottom, knobSize, points);
        PuzzleEdge({x0, y1}, {x0, y0}, {-1, 0}, left, knobSize, points);
        return points;
    };

    const double shown = request.progress * count;
    const int fading = static_cast<int>(shown);
    MaskCanvas canvas(size, 0);
    if (fading < count) {
        canvas.FillPolygon(piece(order[fading]),
                           static_cast<std::uint8_t>(std::lround(255 * (shown - fading))));
    }
    for (int k = 0; k < std::min(fading, count); ++k) canvas.FillPolygon(piece(order[k]));
    ComposeCanvas(request, canvas, out);
}

void SoftWipe(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const cv::Size size = request.from.size();
    const bool horizontal = parameters.direction <= 1;
    const bool reversed = parameters.direction == 1 || parameters.direction == 3;
    const int extent = horizontal ? size.width : size.height;
    // A wide soft edge: a third of the frame blends from one picture to the other.
    const double band = std::max(1.0, extent / 3.0);
    const double front = request.progress * (extent + band);
    std::vector<std::uint8_t> ramp(static_cast<std::size_t>(extent));
    for (int i = 0; i < extent; ++i) {
        const double position = reversed ? extent - 1 - i : i;
        const double weight = std::clamp((front - position) / band, 0.0, 1.0);
        ramp[i] = static_cast<std::uint8_t>(std::lround(255 * weight));
    }
    cv::Mat mask(size, CV_8UC1);
    if (horizontal) {
        const cv::Mat row(1, size.width, CV_8UC1, ramp.data());
        for (int y = 0; y < size.height; ++y) row.copyTo(mask.row(y));
    } else {
        for (int y = 0; y < size.height; ++y) mask.row(y).setTo(ramp[y]);
    }
    ComposeRuns(request.from, request.to, mask, out);
}

void Sweep(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const cv::Size size = request.from.size();
    const cv::Point2d centre = Centre(size);
    const double p = request.progress;
    const double radius = (parameters.variant == 1 ? p : 1.0) * (HalfDiagonal(size) + 2) *
                          (parameters.variant == 1 ? 1.0 : 1.5);
    // Clockwise on screen from twelve o'clock.
    const double end = 2 * kPi * p;
    const int steps = std::max(2, static_cast<int>(std::ceil(end / (kPi / 90))));
    std::vector<cv::Point2d> points{centre};
    for (int i = 0; i <= steps; ++i) {
        const double angle = -kPi / 2 + end * i / steps;
        points.emplace_back(centre.x + radius * std::cos(angle),
                            centre.y + radius * std::sin(angle));
    }
    MaskCanvas canvas(size, 0);
    canvas.FillPolygon(points);
    ComposeCanvas(request, canvas, out);
}

}  // namespace tesselux::transitions::shapes
