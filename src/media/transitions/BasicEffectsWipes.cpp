/*
 * The families that uncover the new picture in place, plus the fades. Most turn the progress into
 * per-pixel weights and hand them to ComposeRows, which copies runs of 0 and 255 whole and blends
 * only between; Fade uses Blend and FadeToColour instead, and the point dissolve picks each pixel
 * from one picture or the other. The random effects depend only on request.seed, the frame size
 * and the progress, so a seed repeats its frames.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "media/transitions/BasicEffectsDraw.h"
#include "media/transitions/BasicEffectsFamilies.h"
#include "media/transitions/Compose.h"

namespace tesselux::transitions::basic {

namespace {

// Clamped, then 3t² - 2t³: flat at both ends, so the soft edge shows no step where it meets either
// picture; 0.25 gives 0.15625.
double SmoothStep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

}  // namespace

void Fade(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const double p = request.progress;
    if (parameters.variant == 0) {
        Blend(request.from, request.to, p, out);
        return;
    }
    // When the picture has gone and the background alone shows.
    static constexpr double kDark[] = {0.0, 0.9, 0.1, 0.5};
    // Variant 1 (dark 0.9): at progress 0.45 the old picture keeps half its strength, and at 0.95
    // the new one has come half way up. Variants outside 1..3 go to the nearer end.
    const double dark = kDark[std::clamp(parameters.variant, 1, 3)];
    if (p < dark) {
        FadeToColour(request.from, request.background, 1.0 - p / dark, out);
    } else {
        FadeToColour(request.to, request.background, (p - dark) / (1.0 - dark), out);
    }
}

// Anchor 0 with only kGrowX at progress 0.25 on 1920 x 1080 gives a 480 x 1080 rectangle at the
// left, a wipe from left to right; shrinking swaps the pictures so the old one stays inside.
void RectWipe(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const bool shrink = parameters.variant == 1;
    const double scale = shrink ? 1.0 - request.progress : request.progress;
    const double w = out.cols * ((parameters.count & kGrowX) != 0 ? scale : 1.0);
    const double h = out.rows * ((parameters.count & kGrowY) != 0 ? scale : 1.0);
    const double x0 = AnchorX(parameters.direction) * (out.cols - w);
    const double y0 = AnchorY(parameters.direction) * (out.rows - h);
    if (shrink) {
        ComposeRect(request.to, request.from, out, x0, y0, x0 + w, y0 + h);
    } else {
        ComposeRect(request.from, request.to, out, x0, y0, x0 + w, y0 + h);
    }
}

void SoftWipe(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const int side = std::clamp(parameters.direction, 0, 3);
    const bool across = side < 2;  // the edge runs down the frame
    const int length = across ? out.cols : out.rows;
    // The band is a fifth of the length and the front runs to length + band, so at progress 1 even
    // the farthest pixel is past the band. Length 1000, progress 0.5: front 600, depth 500.5 gets
    // SmoothStep(0.4975) = 0.496, weight 127.
    const double band = std::max(1.0, 0.2 * length);
    const double front = request.progress * (length + band);
    std::vector<std::uint8_t> profile(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        const double depth = (side % 2 == 0) ? i + 0.5 : length - i - 0.5;
        profile[i] =
            static_cast<std::uint8_t>(std::lround(255.0 * SmoothStep((front - depth) / band)));
    }
    const int cols = out.cols;
    ComposeRows(request.from, request.to, out, [&](int y, std::uint8_t* w) {
        if (across) {
            std::memcpy(w, profile.data(), static_cast<size_t>(cols));
        } else {
            std::memset(w, profile[y], static_cast<size_t>(cols));
        }
    });
}

void CurvedWipe(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const double cx = AnchorX(parameters.direction) * out.cols;
    const double cy = AnchorY(parameters.direction) * out.rows;
    // The distance from the anchor to the farthest corner, plus one pixel so the antialiased rim
    // has passed every pixel at progress 1; anchor 0 on 1920 x 1080 reaches about 2202.9.
    const double reach = std::hypot(std::max(cx, out.cols - cx), std::max(cy, out.rows - cy));
    const double radius = request.progress * (reach + 1.0);
    const int cols = out.cols;
    ComposeRows(request.from, request.to, out, [&](int y, std::uint8_t* w) {
        std::memset(w, 0, static_cast<size_t>(cols));
        AddDisc(w, cols, y, cx, cy, radius);
    });
}

namespace {

// A point a pixel wide at small sizes, a little larger on big screens so
// the dissolve stays visible.
void RandomPoints(const FrameRequest& request, cv::Mat& out) {
    // When each point turns, made once a frame size; a seed reorders the
    // points by a bijection of the levels, so it costs nothing new.
    struct Thresholds {
        cv::Size size;
        cv::Mat levels;  // CV_16UC1
    };
    thread_local Thresholds cache;
    const cv::Size size = out.size();
    if (cache.levels.empty() || cache.size != size) {
        // A 1920 x 1080 frame gives 2 x 2 cells sharing a level; below 800 on the short side each
        // pixel has its own.
        const int cell = std::max(1, std::min(size.width, size.height) / 400);
        cache.size = size;
        cache.levels.create(size, CV_16UC1);
        cv::Mat& fill = cache.levels;
        cv::parallel_for_(cv::Range(0, size.height), [&fill, cell](const cv::Range& rows) {
            for (int y = rows.start; y < rows.end; ++y) {
                auto* row = fill.ptr<std::uint16_t>(y);
                for (int x = 0; x < fill.cols; ++x) {
                    row[x] =
                        static_cast<std::uint16_t>(Hash(static_cast<std::uint32_t>(x / cell),
                                                        static_cast<std::uint32_t>(y / cell), 0) >>
                                                   16);
                }
            }
        });
    }
    const cv::Mat& levels = cache.levels;  // the workers below have caches of their own
    // XOR with a fixed 16-bit value maps 0..65535 onto itself, so for any seed exactly `level` of
    // the 65536 values pass the test below.
    const auto reorder = static_cast<std::uint16_t>(Hash(request.seed, 0x9017u, 0) >> 16);
    // Progress 0 gives 0, which no level is below, so all of `from` shows; progress 1 gives 65536,
    // which every level is below; 0.25 gives 16384.
    const int level = static_cast<int>(request.progress * 65536.0);
    const int cols = out.cols;
    cv::parallel_for_(cv::Range(0, out.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const auto* turn = levels.ptr<std::uint16_t>(y);
            const auto* a = request.from.ptr<std::uint8_t>(y);
            const auto* b = request.to.ptr<std::uint8_t>(y);
            auto* o = out.ptr<std::uint8_t>(y);
            for (int x = 0; x < cols; ++x) {
                // Picking the source pointer compiles without a branch.
                const std::uint8_t* source = (turn[x] ^ reorder) < level ? b : a;
                o[3 * x] = source[3 * x];
                o[3 * x + 1] = source[3 * x + 1];
                o[3 * x + 2] = source[3 * x + 2];
            }
        }
    });
}

// Boxes appear one by one in a shuffled order, each fading up quickly.
void RandomBoxes(const FrameRequest& request, cv::Mat& out) {
    const int cols = out.cols;
    // At most 16 boxes across, with rows chosen to keep them about square: 1920 x 1080 gives 16 x
    // 9 = 144 boxes.
    const int across = std::min(cols, 16);
    const int down =
        std::clamp(static_cast<int>(std::lround(double(across) * out.rows / cols)), 1, out.rows);
    const int boxes = across * down;
    std::vector<int> order(static_cast<size_t>(boxes));
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(request.seed);
    // A Fisher–Yates shuffle driven by mt19937 seeded from request.seed, so the same seed gives
    // the same order.
    for (int i = boxes - 1; i > 0; --i) {
        std::swap(order[i], order[random() % static_cast<std::uint32_t>(i + 1)]);
    }
    std::vector<std::uint8_t> weight(static_cast<size_t>(boxes));
    // Rank r fades up while the front passes from r to r + 1; the extra 1 lets the last box finish
    // at progress 1. With 144 boxes at progress 0.5 the front is 72.5: ranks 0..71 are full, rank
    // 72 is at 128, the rest at 0.
    const double front = request.progress * (boxes + 1);
    for (int rank = 0; rank < boxes; ++rank) {
        weight[order[rank]] =
            static_cast<std::uint8_t>(std::lround(255.0 * std::clamp(front - rank, 0.0, 1.0)));
    }
    ComposeRows(request.from, request.to, out, [&](int y, std::uint8_t* w) {
        const int row = y * down / out.rows;
        for (int c = 0; c < across; ++c) {
            const int x0 = c * cols / across;
            const int x1 = (c + 1) * cols / across;
            std::memset(w + x0, weight[row * across + c], static_cast<size_t>(x1 - x0));
        }
    });
}

}  // namespace

void RandomReveal(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    if (out.empty()) return;
    if (parameters.variant == 0) {
        RandomPoints(request, out);
    } else {
        RandomBoxes(request, out);
    }
}

void Bars(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const int side = std::clamp(parameters.direction, 0, 3);
    const bool horizontal = side < 2;  // bars lie across the frame, entering from a side
    const int length = horizontal ? out.cols : out.rows;
    const int breadth = horizontal ? out.rows : out.cols;
    const int count = std::clamp(parameters.count, 1, std::max(1, breadth));
    const int mode = parameters.variant;
    const double p = request.progress;
    // How long a bar takes; the rest of the time staggers their starts.
    const double travel = mode == 3 ? 0.4 : (mode == 1 ? 0.3 : 0.6);
    struct Bar {
        int b0, b1;     // across the bars
        double a0, a1;  // the part of its length the new picture has reached
        double progress;
        bool fromLow;
    };
    std::vector<Bar> bars;
    for (int i = 0; i < count; ++i) {
        const int b0 = i * breadth / count;
        const int b1 = (i + 1) * breadth / count;
        if (b1 <= b0) continue;
        const double jitter = Unit(Hash(static_cast<std::uint32_t>(i), 0xBA45u, request.seed));
        bool fromLow = side % 2 == 0;  // from the left or top
        double start = jitter * (1.0 - travel);
        if (mode == 1) {
            const bool second = i % 2 == 1;
            start = jitter * (0.5 - travel) + (second ? 0.5 : 0.0);
            if (second) fromLow = !fromLow;
        } else if (mode == 2) {
            if (i % 2 == 1) fromLow = !fromLow;
        }
        const double q = std::clamp((p - start) / travel, 0.0, 1.0);
        const double reach = q * length;
        const double a0 = fromLow ? 0.0 : length - reach;
        bars.push_back({b0, b1, a0, a0 + reach, q, fromLow});
    }
    if (mode == 0) {
        // The bars' pictures slide in rather than being uncovered.
        request.from.copyTo(out);
        for (const Bar& bar : bars) {
            const cv::Rect strip = horizontal ? cv::Rect(0, bar.b0, out.cols, bar.b1 - bar.b0)
                                              : cv::Rect(bar.b0, 0, bar.b1 - bar.b0, out.rows);
            cv::Mat target = out(strip);
            // A bar from the low side starts a whole length to the left or above and slides to 0,
            // showing its own slice of the new picture.
            const int offset = static_cast<int>(std::lround((1.0 - bar.progress) * length)) *
                               (bar.fromLow ? -1 : 1);
            PlaceShifted(request.to(strip), target, horizontal ? offset : 0,
                         horizontal ? 0 : offset);
        }
        return;
    }
    // One pass over the frame for all bars.
    const int cols = out.cols;
    ComposeRows(request.from, request.to, out, [&](int y, std::uint8_t* w) {
        std::memset(w, 0, static_cast<size_t>(cols));
        if (horizontal) {
            // Bars are built in order and tile the breadth without gaps, so the first bar whose b1
            // is past y is the one that holds the row.
            const int i = static_cast<int>(
                std::upper_bound(bars.begin(), bars.end(), y,
                                 [](int row, const Bar& bar) { return row < bar.b1; }) -
                bars.begin());
            if (i < static_cast<int>(bars.size())) AddSpan(w, cols, bars[i].a0, bars[i].a1, 1.0);
            return;
        }
        for (const Bar& bar : bars) {
            // How much of pixel row y the bar's reached part covers, which antialiases its leading
            // edge: a1 = 10.3 gives row 10 a weight of 77.
            const double cover = std::min<double>(y + 1, bar.a1) - std::max<double>(y, bar.a0);
            if (cover <= 0) continue;
            std::memset(w + bar.b0, static_cast<int>(std::lround(255.0 * std::min(cover, 1.0))),
                        static_cast<size_t>(bar.b1 - bar.b0));
        }
    });
}

}  // namespace tesselux::transitions::basic
