// The faces of the turning 3D cube, drawn straight into the frame. A face
// turns about an upright or a level axis, so each output column (or row)
// shows one source column (or row), only stretched: the perspective costs a
// division per column, not per pixel, and no mask is needed for the edges.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "media/transitions/ShapeEffectsCommon.h"

namespace tesselux::transitions::shapes {

namespace {

// Source positions in 16.16 fixed point, blend weights 0..256.
constexpr int kPositionBits = 16;
constexpr double kPositionOne = 1 << kPositionBits;

int Fixed(double position) { return static_cast<int>(std::lround(position * kPositionOne)); }
int Index(int position) { return position >> kPositionBits; }
std::uint64_t Weight(int position) { return static_cast<std::uint64_t>((position >> 8) & 0xFF); }

// A pixel's three channels spread into 16-bit lanes of one integer, so one
// multiplication weighs all three: blends stay within their lanes.
using Lanes = std::uint64_t;
constexpr Lanes kLaneBytes = 0x000000FF00FF00FFULL;
constexpr Lanes kLaneHalf = 0x0000008000800080ULL;

Lanes Spread(const std::uint8_t* p) { return p[0] | (Lanes{p[1]} << 16) | (Lanes{p[2]} << 32); }
// (a * (256 - w) + b * w) / 256, rounded, w 0..256.
Lanes Blend(Lanes a, Lanes b, Lanes w) {
    return ((a * (256 - w) + b * w + kLaneHalf) >> 8) & kLaneBytes;
}
// a * wa / 256 + b * wb / 256, rounded, wa + wb <= 256.
Lanes Mix(Lanes a, Lanes b, Lanes wa, Lanes wb) {
    return ((a * wa + b * wb + kLaneHalf) >> 8) & kLaneBytes;
}

void Store(Lanes value, std::uint8_t* o) {
    o[0] = static_cast<std::uint8_t>(value);
    o[1] = static_cast<std::uint8_t>(value >> 16);
    o[2] = static_cast<std::uint8_t>(value >> 32);
}
// Laid over what `o` shows with coverage `alpha` 0..256.
void StoreOver(Lanes value, Lanes alpha, std::uint8_t* o) {
    Store(Blend(Spread(o), value, alpha), o);
}

// How much of the pixel centred at `centre` lies between `low` and `high`, 0..256.
int Cover(double centre, double low, double high) {
    const double inside = std::min(centre + 0.5, high) - std::max(centre - 0.5, low);
    return static_cast<int>(std::lround(256 * std::clamp(inside, 0.0, 1.0)));
}

cv::Vec2d Apply(const cv::Matx33d& h, double x, double y) {
    const double w = h(2, 0) * x + h(2, 1) * y + h(2, 2);
    return {(h(0, 0) * x + h(0, 1) * y + h(0, 2)) / w, (h(1, 0) * x + h(1, 1) * y + h(1, 2)) / w};
}

// A turn about the vertical axis: each output column shows one source column,
// stretched down the column; the face's left and right edges are upright.
// Bands of columns are done whole: each source row first sampled at the
// band's columns, then the columns stretched from those rows.
void PasteColumns(const cv::Mat& src, const cv::Matx33d& outToSrc, const CubeFace& face, int gain,
                  cv::Mat& out) {
    const auto& q = face.corners;
    const double left = q[0].x;
    const double right = q[1].x;
    const int x0 = std::max(0, static_cast<int>(std::floor(left + 0.5)));
    const int x1 = std::min(out.cols, static_cast<int>(std::ceil(right + 0.5)));
    if (x1 <= x0) return;
    struct Column {
        int u0, u1;                 // the two source columns blended,
        Lanes w0, w1;               // with these weights, the shade included
        int v0;                     // source row at output row 0, 16.16
        int dv;                     // per output row
        int first, last;            // rows the face touches
        int firstCover, lastCover;  // 0..256 in those two rows
        int cover;                  // 0..256 of the column's width
    };
    std::vector<Column> columns(static_cast<std::size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
        const double centre = std::clamp(static_cast<double>(x), left, right);
        const double t = right > left ? (centre - left) / (right - left) : 0;
        const double upper = q[0].y + t * (q[1].y - q[0].y);
        const double lower = q[3].y + t * (q[2].y - q[3].y);
        const cv::Vec2d a = Apply(outToSrc, centre, 0);
        const cv::Vec2d b = Apply(outToSrc, centre, out.rows);
        Column& column = columns[static_cast<std::size_t>(x - x0)];
        const int u = Fixed(0.5 * (a[0] + b[0]));
        column.u0 = std::clamp(Index(u), 0, src.cols - 1);
        column.u1 = std::clamp(Index(u) + 1, 0, src.cols - 1);
        column.w0 = ((256 - Weight(u)) * static_cast<Lanes>(gain) + 128) >> 8;
        column.w1 = (Weight(u) * static_cast<Lanes>(gain) + 128) >> 8;
        column.v0 = Fixed(a[1]);
        column.dv = Fixed((b[1] - a[1]) / out.rows);
        column.first = std::max(0, static_cast<int>(std::floor(upper + 0.5)));
        column.last = std::min(out.rows - 1, static_cast<int>(std::ceil(lower + 0.5)) - 1);
        column.firstCover = Cover(column.first, upper, lower);
        column.lastCover = Cover(column.last, upper, lower);
        column.cover = Cover(x, left, right);
    }
    constexpr int kBand = 32;
    const int bands = (x1 - x0 + kBand - 1) / kBand;
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
        // The source rows sampled at the band's columns, with the first and
        // last row repeated once outside, so a blend never reads past them.
        std::vector<Lanes> sampled;
        for (int band = range.start; band < range.end; ++band) {
            const Column* const begin = columns.data() + band * kBand;
            const int width = std::min(kBand, x1 - x0 - band * kBand);
            sampled.resize(static_cast<std::size_t>(src.rows + 2) * width);
            // Only the source rows the band shows: the near edge may stand
            // taller than the frame.
            int needFirst = src.rows, needLast = -1;
            for (int i = 0; i < width; ++i) {
                const Column& c = begin[i];
                if (c.last < c.first) continue;
                needFirst = std::min(needFirst, Index(c.v0 + c.dv * c.first) - 1);
                needLast = std::max(needLast, Index(c.v0 + c.dv * c.last) + 2);
            }
            needFirst = std::max(needFirst, 0);
            needLast = std::min(needLast, src.rows - 1);
            for (int r = needFirst; r <= needLast; ++r) {
                const auto* s = src.ptr<std::uint8_t>(r);
                Lanes* h = sampled.data() + static_cast<std::size_t>(r + 1) * width;
                for (int i = 0; i < width; ++i) {
                    const Column& c = begin[i];
                    h[i] = Mix(Spread(s + 3 * c.u0), Spread(s + 3 * c.u1), c.w0, c.w1);
                }
            }
            std::copy_n(sampled.data() + width, width, sampled.data());
            std::copy_n(sampled.data() + static_cast<std::size_t>(src.rows) * width, width,
                        sampled.data() + static_cast<std::size_t>(src.rows + 1) * width);
            // Down each column: its source rows only move on.
            for (int i = 0; i < width; ++i) {
                const Column& c = begin[i];
                if (c.last < c.first || c.cover == 0) continue;
                const Lanes* h = sampled.data() + i;
                const std::size_t step = out.step[0];
                std::uint8_t* o = out.ptr<std::uint8_t>(c.first) + 3 * (x0 + band * kBand + i);
                // One row above the picture is index 0.
                int v = c.v0 + c.dv * c.first + (1 << kPositionBits);
                const auto sample = [&](int at) {
                    const int iv = std::clamp(Index(at), 0, src.rows);
                    return Blend(h[iv * width], h[(iv + 1) * width], Weight(at));
                };
                StoreOver(sample(v), static_cast<Lanes>((c.firstCover * c.cover + 128) >> 8), o);
                if (c.last == c.first) continue;
                o += step;
                v += c.dv;
                if (c.cover == 256) {
                    for (int y = c.first + 1; y < c.last; ++y, o += step, v += c.dv) {
                        Store(sample(v), o);
                    }
                } else {
                    const Lanes alpha = static_cast<Lanes>(c.cover);
                    for (int y = c.first + 1; y < c.last; ++y, o += step, v += c.dv) {
                        StoreOver(sample(v), alpha, o);
                    }
                }
                StoreOver(sample(v), static_cast<Lanes>((c.lastCover * c.cover + 128) >> 8), o);
            }
        }
    });
}

// A turn about the horizontal axis: each output row shows one source row,
// stretched along the row; the face's top and bottom edges are level.
void PasteRows(const cv::Mat& src, const cv::Matx33d& outToSrc, const CubeFace& face, int gain,
               cv::Mat& out) {
    const auto& q = face.corners;
    const double top = q[0].y;
    const double bottom = q[3].y;
    const int y0 = std::max(0, static_cast<int>(std::floor(top + 0.5)));
    const int y1 = std::min(out.rows, static_cast<int>(std::ceil(bottom + 0.5)));
    if (y1 <= y0) return;
    const int lastColumn = src.cols - 1;
    cv::parallel_for_(cv::Range(y0, y1), [&](const cv::Range& rows) {
        std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(src.cols));
        for (int y = rows.start; y < rows.end; ++y) {
            const double centre = std::clamp(static_cast<double>(y), top, bottom);
            const double t = bottom > top ? (centre - top) / (bottom - top) : 0;
            const double left = q[0].x + t * (q[3].x - q[0].x);
            const double right = q[1].x + t * (q[2].x - q[1].x);
            const int x0 = std::max(0, static_cast<int>(std::floor(left + 0.5)));
            const int x1 = std::min(out.cols, static_cast<int>(std::ceil(right + 0.5)));
            if (x1 <= x0) continue;
            const int rowCover = Cover(y, top, bottom);
            const cv::Vec2d a = Apply(outToSrc, x0, centre);
            const cv::Vec2d b = Apply(outToSrc, x1, centre);
            const int v = Fixed(0.5 * (a[1] + b[1]));
            const int du = Fixed((b[0] - a[0]) / (x1 - x0));
            const int uStart = Fixed(a[0]);
            // The two source rows blended and shaded once, then only stretched.
            const int first =
                std::clamp(Index(std::min(uStart, uStart + du * (x1 - x0))), 0, lastColumn);
            const int last =
                std::clamp(Index(std::max(uStart, uStart + du * (x1 - x0))) + 1, 0, lastColumn);
            const auto* r0 = src.ptr<std::uint8_t>(std::clamp(Index(v), 0, src.rows - 1));
            const auto* r1 = src.ptr<std::uint8_t>(std::clamp(Index(v) + 1, 0, src.rows - 1));
            const unsigned vWeight = static_cast<unsigned>(Weight(v));
            const unsigned shadeGain = static_cast<unsigned>(gain);
            for (int i = 3 * first; i < 3 * (last + 1); ++i) {
                const unsigned blended = (r0[i] * (256 - vWeight) + r1[i] * vWeight + 128) >> 8;
                row[static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>((blended * shadeGain + 128) >> 8);
            }
            auto* o = out.ptr<std::uint8_t>(y);
            int u = uStart;
            for (int x = x0; x < x1; ++x, u += du) {
                const Lanes value = Blend(
                    Spread(row.data() + 3 * std::clamp(Index(u), first, last)),
                    Spread(row.data() + 3 * std::clamp(Index(u) + 1, first, last)), Weight(u));
                const bool edge = x == x0 || x == x1 - 1;
                const int alpha = rowCover * (edge ? Cover(x, left, right) : 256);
                if (alpha == 256 * 256) {
                    Store(value, o + 3 * x);
                } else if (alpha > 0) {
                    StoreOver(value, static_cast<Lanes>((alpha + 128) >> 8), o + 3 * x);
                }
            }
        }
    });
}

}  // namespace

void PasteCubeFace(const cv::Mat& src, const CubeFace& face, double shade, cv::Mat& out) {
    const std::array<cv::Point2f, 4> from = {
        cv::Point2f(-0.5f, -0.5f), cv::Point2f(src.cols - 0.5f, -0.5f),
        cv::Point2f(src.cols - 0.5f, src.rows - 0.5f), cv::Point2f(-0.5f, src.rows - 0.5f)};
    std::array<cv::Point2f, 4> to;
    for (int i = 0; i < 4; ++i) {
        to[i] = cv::Point2f(static_cast<float>(face.corners[i].x),
                            static_cast<float>(face.corners[i].y));
    }
    const cv::Matx33d outToSrc =
        cv::Matx33d(cv::getPerspectiveTransform(from.data(), to.data())).inv();
    const int gain = static_cast<int>(std::lround(std::clamp(shade, 0.0, 1.0) * 256));
    if (face.upright) {
        PasteColumns(src, outToSrc, face, gain, out);
    } else {
        PasteRows(src, outToSrc, face, gain, out);
    }
}

}  // namespace tesselux::transitions::shapes
