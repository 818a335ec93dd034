#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "media/transitions/PatternEffectsDrawing.h"
#include "media/transitions/PatternEffectsFamilies.h"

// Effects built from strips of rows or columns: every strip is a short wipe
// of its own, and the strips differ in when and from where they start.
namespace tesselux::transitions::pattern {

namespace {

int Lines(const cv::Mat& mask, bool rows) { return rows ? mask.rows : mask.cols; }
float Length(const cv::Mat& mask, bool rows) {
    return static_cast<float>(rows ? mask.cols : mask.rows);
}

// Strip or bar count so that a strip is about `thickness` pixels.
int StripCount(int lines, float thickness) {
    return std::max(1, static_cast<int>(std::lround(lines / std::max(1.0f, thickness))));
}

// One layer of shreds: thin strips filling their line in the same way, each
// starting at its own fixed moment.
struct ShredLayer {
    bool rows;  // strips are rows, their fronts run along x
    Fill fill;
};

// Layer codes of RenderShreds' direction and variant (0: no layer).
constexpr ShredLayer kShredLayers[] = {
    {true, Fill::FromStart},       // 1 from the left
    {true, Fill::FromEnd},         // 2 from the right
    {false, Fill::FromStart},      // 3 from the top
    {false, Fill::FromEnd},        // 4 from the bottom
    {true, Fill::OutFromMiddle},   // 5 out from the vertical centre line
    {true, Fill::InFromEdges},     // 6 in to the vertical centre line
    {false, Fill::OutFromMiddle},  // 7 out from the horizon
    {false, Fill::InFromEdges},    // 8 in to the horizon
};

// How far along its fill a layer has to come to reach coordinate u of a
// line of `length`, 0..1.
float FillDistance(Fill fill, float u, float length) {
    const float middle = std::abs(u - length / 2) / (length / 2);
    switch (fill) {
        case Fill::FromStart:
            return u / length;
        case Fill::FromEnd:
            return 1 - u / length;
        case Fill::OutFromMiddle:
            return middle;
        case Fill::InFromEdges:
            return 1 - middle;
    }
    return 1;
}

// With a second layer (`partner`, which runs the other way) the frame is
// shared: each point goes to the layer that reaches it sooner, so the shreds
// of both meet along a line instead of crossing all over each other.
void UniteShreds(cv::Mat& mask, int code, int partner, double p, std::uint32_t salt) {
    const int layers = static_cast<int>(std::size(kShredLayers));
    if (code < 1 || code > layers) return;
    const ShredLayer layer = kShredLayers[code - 1];
    const bool shared = partner >= 1 && partner <= layers;
    const int lines = Lines(mask, layer.rows);
    const float length = Length(mask, layer.rows);
    const float thickness = std::min(mask.cols, mask.rows) / 80.0f;
    const int strips = StripCount(lines, thickness);
    constexpr double kStagger = 0.5;
    std::vector<LineCover> cover(lines);
    for (int i = 0; i < lines; ++i) {
        const int strip = static_cast<int>(static_cast<long long>(i) * strips / lines);
        const double start = kStagger * Hash01(static_cast<std::uint32_t>(strip), salt);
        const float share = shared ? FillDistance(kShredLayers[partner - 1].fill, i + 0.5f,
                                                  static_cast<float>(lines))
                                   : 1.0f;
        cover[i] = CoverLine(layer.fill, length, share * Ramp(p, start, 1.0 - kStagger));
    }
    UniteLines(mask, layer.rows, cover);
}

// Bars of a crisscross along one axis. Code bits: 1 even bars from the far
// side, 2 odd bars from the far side, 4 odd bars start late, 8 bounce (each
// bar split in two: the first half runs out from the even side, the second
// comes back from the other side).
void UniteCrisscrossBars(cv::Mat& mask, bool rows, int code, double p) {
    const int lines = Lines(mask, rows);
    const float length = Length(mask, rows);
    const int bars = StripCount(lines, std::min(mask.cols, mask.rows) / 6.0f);
    const bool bounce = (code & 8) != 0;
    const bool lag = (code & 4) != 0;
    std::vector<LineCover> cover(lines);
    for (int i = 0; i < lines; ++i) {
        double start = 0;
        double duration = 1;
        bool far = (code & 1) != 0;
        if (bounce) {
            const int half = static_cast<int>(static_cast<long long>(i) * bars * 2 / lines) % 2;
            duration = 0.55;
            if (half == 1) {
                far = !far;
                start = 0.45;
            }
        } else {
            const int bar = static_cast<int>(static_cast<long long>(i) * bars / lines);
            if (bar % 2 == 1) {
                far = (code & 2) != 0;
                if (lag) start = 0.3;
            }
            if (lag) duration = 0.7;
        }
        cover[i] =
            CoverLine(far ? Fill::FromEnd : Fill::FromStart, length, Ramp(p, start, duration));
    }
    UniteLines(mask, rows, cover);
}

// Slat boundaries of `count` slats over `lines`, widths from `weights`.
std::vector<float> SlatEdges(int lines, const std::vector<float>& weights) {
    float total = 0;
    for (float w : weights) total += w;
    std::vector<float> edges{0.0f};
    float sum = 0;
    for (float w : weights) {
        sum += w;
        edges.push_back(lines * sum / total);
    }
    edges.back() = static_cast<float>(lines);
    return edges;
}

// Every slat opens from its start edge; slat k opens over [start(k), +duration].
template <typename Start>
std::vector<std::uint8_t> SlatProfile(int lines, const std::vector<float>& edges, double p,
                                      double duration, Start start) {
    std::vector<std::uint8_t> values(lines, 0);
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const float a = edges[k];
        const float b = edges[k + 1];
        const float q = Ramp(p, start(k, (a + b) / 2 / lines), duration);
        const float front = a + q * (b - a);
        const int first = std::max(0, static_cast<int>(a));
        const int last = std::min(lines - 1, static_cast<int>(std::ceil(b)));
        for (int i = first; i <= last; ++i) {
            values[i] = std::max(values[i], SpanCoverage(i, a, front));
        }
    }
    return values;
}

}  // namespace

// direction, variant: shred layer codes (see kShredLayers), united.
void RenderShreds(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    cv::Mat& mask = MaskFor(request);
    UniteShreds(mask, parameters.direction, parameters.variant, request.progress, 11);
    UniteShreds(mask, parameters.variant, parameters.direction, request.progress, 23);
    Compose(request, mask, out);
}

// direction: code of the horizontal bars (running along x, even side left);
// variant: code of the vertical bars (running along y, even side top).
void RenderCrisscross(const FrameRequest& request, const EffectParameters& parameters,
                      cv::Mat& out) {
    cv::Mat& mask = MaskFor(request);
    UniteCrisscrossBars(mask, true, parameters.direction, request.progress);
    UniteCrisscrossBars(mask, false, parameters.variant, request.progress);
    Compose(request, mask, out);
}

// direction 0: horizontal slats opening downwards; 1: vertical slats opening
// to the right. All slats open together.
void RenderBlinds(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    cv::Mat& mask = MaskFor(request);
    const bool rows = parameters.direction == 0;
    const int lines = Lines(mask, rows);
    const int slats = StripCount(lines, std::min(mask.cols, mask.rows) / 9.0f);
    const std::vector<float> edges = SlatEdges(lines, std::vector<float>(slats, 1.0f));
    SetProfile(mask, rows, SlatProfile(lines, edges, request.progress, 1.0, [](std::size_t, float) {
                   return 0.0;
               }));
    Compose(request, mask, out);
}

// direction: the side (Side) the slats open from. Slats of unequal widths,
// each opening away from that side, the nearer ones first.
void RenderUnevenBlinds(const FrameRequest& request, const EffectParameters& parameters,
                        cv::Mat& out) {
    cv::Mat& mask = MaskFor(request);
    const Side side = static_cast<Side>(parameters.direction);
    const bool rows = side == kFromTop || side == kFromBottom;
    const int lines = Lines(mask, rows);
    const int slats = StripCount(lines, std::min(mask.cols, mask.rows) / 7.0f);
    std::vector<float> weights(slats);
    for (int k = 0; k < slats; ++k) weights[k] = 0.3f + 1.4f * Hash01(k, 37);
    const std::vector<float> edges = SlatEdges(lines, weights);
    std::vector<std::uint8_t> values =
        SlatProfile(lines, edges, request.progress, 0.65,
                    [](std::size_t, float centre) { return 0.35 * centre; });
    if (side == kFromRight || side == kFromBottom) std::reverse(values.begin(), values.end());
    SetProfile(mask, rows, values);
    Compose(request, mask, out);
}

// direction: the side (Side) the bars come from. Thin bars switch on in a
// seeded random order that drifts across the frame from that side.
void RenderRandomBars(const FrameRequest& request, const EffectParameters& parameters,
                      cv::Mat& out) {
    cv::Mat& mask = MaskFor(request);
    const Side side = static_cast<Side>(parameters.direction);
    const bool rows = side == kFromTop || side == kFromBottom;
    const int lines = Lines(mask, rows);
    const int bars = StripCount(lines, std::max(mask.cols, mask.rows) / 160.0f);
    constexpr double kFade = 0.08;
    std::vector<std::uint8_t> values(lines);
    for (int i = 0; i < lines; ++i) {
        const int bar = static_cast<int>(static_cast<long long>(i) * bars / lines);
        const double position = (bar + 0.5) / bars;
        const double start =
            0.5 * position + 0.42 * Hash01(static_cast<std::uint32_t>(bar), request.seed ^ 0x5EEDu);
        values[i] = static_cast<std::uint8_t>(Ramp(request.progress, start, kFade) * 255.0f + 0.5f);
    }
    if (side == kFromRight || side == kFromBottom) std::reverse(values.begin(), values.end());
    SetProfile(mask, rows, values);
    Compose(request, mask, out);
}

// direction: the side (Side) the wipe comes from. The front is broken into
// seeded speckles that run ahead of it and lag behind it.
void RenderSpeckledWipe(const FrameRequest& request, const EffectParameters& parameters,
                        cv::Mat& out) {
    const cv::Size size = request.from.size();
    const Side side = static_cast<Side>(parameters.direction);
    // Speckles a few pixels wide, drawn on a coarse grid and smoothed up.
    const int cell =
        std::max(1, static_cast<int>(std::lround(std::min(size.width, size.height) / 200.0)));
    const cv::Size grid((size.width + cell - 1) / cell, (size.height + cell - 1) / cell);
    thread_local cv::Mat buffer;
    buffer.create(grid, CV_8UC1);
    // The workers below must write this thread's buffer, not their own.
    cv::Mat& coarse = buffer;
    constexpr double kNoise = 0.35;
    constexpr double kSoft = 0.04;
    const double p = request.progress * (1.0 + kSoft);
    cv::parallel_for_(cv::Range(0, grid.height), [&](const cv::Range& range) {
        for (int gy = range.start; gy < range.end; ++gy) {
            auto* row = coarse.ptr<std::uint8_t>(gy);
            for (int gx = 0; gx < grid.width; ++gx) {
                double u = 0;
                switch (side) {
                    case kFromLeft:
                        u = (gx + 0.5) / grid.width;
                        break;
                    case kFromRight:
                        u = 1.0 - (gx + 0.5) / grid.width;
                        break;
                    case kFromTop:
                        u = (gy + 0.5) / grid.height;
                        break;
                    case kFromBottom:
                        u = 1.0 - (gy + 0.5) / grid.height;
                        break;
                }
                const auto index = static_cast<std::uint32_t>(gy * grid.width + gx);
                const double arrival =
                    (1.0 - kNoise) * u + kNoise * Hash01(index, request.seed ^ 0xC0FFEEu);
                const double v = std::clamp((p - arrival) / kSoft, 0.0, 1.0);
                row[gx] = static_cast<std::uint8_t>(v * 255.0 + 0.5);
            }
        }
    });
    cv::Mat& mask = MaskFor(request);
    cv::resize(coarse, mask, size, 0, 0, cell > 1 ? cv::INTER_LINEAR : cv::INTER_NEAREST);
    Compose(request, mask, out);
}

}  // namespace tesselux::transitions::pattern
