/*
 * The families that move or rescale whole pictures rather than uncovering them in place. Most
 * first copy one picture whole into `out` and then lay the other over it with PlaceShifted or
 * PlaceScaled, so the order of those two calls decides which picture is on top. Offset turns a
 * side and the share of travel still left into the entering picture's top left corner. Quarters
 * cuts the frame into four regions and runs RectWipe, Expand or SlideIn on each through
 * SubRequest, so these families must work on a region as well as on a whole frame.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "media/transitions/BasicEffectsDraw.h"
#include "media/transitions/BasicEffectsFamilies.h"

namespace tesselux::transitions::basic {

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Where the entering picture's top left corner is while it travels in from `side`.
cv::Point Offset(int side, cv::Size size, double remaining) {
    // The unit step towards `side` is scaled by the whole frame and the share of travel left: with
    // the left side's step (-1, 0), a width of 1920 and 0.25 left, the corner sits at (-480, 0).
    const cv::Point step = SideVector(side);
    return {Round(step.x * size.width * remaining), Round(step.y * size.height * remaining)};
}

}  // namespace

// The old picture is copied first so the new one lies over it; at progress 0 the offset is a whole
// frame, so nothing of the new picture shows yet.
void SlideIn(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    request.from.copyTo(out);
    const cv::Point at = Offset(parameters.direction, out.size(), 1.0 - request.progress);
    PlaceShifted(request.to, out, at.x, at.y);
}

void Push(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    // In the same left-side example the new picture's corner is at x -480 and the old one's at
    // -480 + 1920 = 1440, so the two meet at column 1440.
    const cv::Point at = Offset(parameters.direction, out.size(), 1.0 - request.progress);
    const cv::Point step = SideVector(parameters.direction);
    // The old picture stays edge to edge with the new one, so nothing else shows.
    PlaceShifted(request.from, out, at.x - step.x * out.cols, at.y - step.y * out.rows);
    PlaceShifted(request.to, out, at.x, at.y);
}

// The offset grows with the progress and is negated, so the old picture moves away from
// `direction`: left side, progress 0.5 and width 1920 put it at x 960 over the new picture.
void SlideOut(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    request.to.copyTo(out);
    const cv::Point away = Offset(parameters.direction, out.size(), request.progress);
    PlaceShifted(request.from, out, -away.x, -away.y);
}

void Expand(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const bool shrink = parameters.variant == 1;
    const double scale = shrink ? 1.0 - request.progress : request.progress;
    const double w = out.cols * ((parameters.count & kGrowX) != 0 ? scale : 1.0);
    const double h = out.rows * ((parameters.count & kGrowY) != 0 ? scale : 1.0);
    const double x0 = AnchorX(parameters.direction) * (out.cols - w);
    const double y0 = AnchorY(parameters.direction) * (out.rows - h);
    (shrink ? request.to : request.from).copyTo(out);
    PlaceScaled(shrink ? request.from : request.to, out,
                PixelRect(x0, y0, x0 + w, y0 + h, out.size()));
}

void Squeeze(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    // Sides 0 and 2 bring the new picture in at the low end, 1 and 3 at the high end; oldA..oldB
    // is what is left for the old picture.
    const int direction = std::clamp(parameters.direction, 0, 5);
    const bool squeezeOld = parameters.variant == 1;
    const bool alongX = direction == 0 || direction == 1 || direction == 4;
    const int length = alongX ? out.cols : out.rows;
    const auto span = [&](const cv::Mat& picture, int a, int b) -> cv::Mat {
        return alongX ? picture.colRange(a, b) : picture.rowRange(a, b);
    };
    const auto place = [&](const cv::Mat& picture, int a, int b) {
        if (b <= a) return;
        cv::Mat region = span(out, a, b);
        PlaceScaled(picture, region, cv::Rect(0, 0, region.cols, region.rows));
    };
    const double p = request.progress;
    int oldA = 0;
    int oldB = length;
    if (direction < 4) {
        const int reach = Round(p * length);
        if (direction % 2 == 0) {
            place(request.to, 0, reach);
            oldA = reach;
        } else {
            place(request.to, length - reach, length);
            oldB = length - reach;
        }
    } else {
        // Integer halves still meet exactly at progress 1: 1081 rows give half 540, low 540 and
        // high 541.
        const int half = length / 2;
        const int low = Round(p * half);
        const int high = Round(p * (length - half));
        place(span(request.to, 0, half), 0, low);
        place(span(request.to, half, length), length - high, length);
        oldA = low;
        oldB = length - high;
    }
    if (oldB <= oldA) return;
    if (squeezeOld) {
        place(request.from, oldA, oldB);
    } else {
        cv::Mat region = span(out, oldA, oldB);
        span(request.from, oldA, oldB).copyTo(region);
    }
}

// Zoom runs from 2 down to 1: at progress 0.5 on a 1920-wide frame the central 1280 columns of the
// new picture fill the frame, while the old picture is scaled into a centred 960-wide rectangle
// that shrinks to nothing at the end.
void ZoomIn(const FrameRequest& request, const EffectParameters&, cv::Mat& out) {
    const double p = request.progress;
    const double zoom = 1.0 + (1.0 - p);
    const double w = out.cols / zoom;
    const double h = out.rows / zoom;
    const cv::Rect close = PixelRect((out.cols - w) / 2, (out.rows - h) / 2, (out.cols + w) / 2,
                                     (out.rows + h) / 2, out.size());
    if (close.empty()) {
        request.to.copyTo(out);
    } else {
        cv::resize(request.to(close), out, out.size(), 0, 0, ScaleFilter(out.size()));
    }
    const double s = 1.0 - p;
    PlaceScaled(request.from, out,
                PixelRect(out.cols * (1 - s) / 2, out.rows * (1 - s) / 2, out.cols * (1 + s) / 2,
                          out.rows * (1 + s) / 2, out.size()));
}

void BuildUp(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const int side = std::clamp(parameters.direction, 0, 3);
    const bool alongX = side < 2;
    const bool fromLow = side % 2 == 0;
    const int length = alongX ? out.cols : out.rows;
    // Starts are spread evenly over 1 - flight so the last strip lands exactly at progress 1: with
    // 10 strips the flight is 0.15 and strip 9 starts at 0.85.
    const int count = std::clamp(parameters.count, 1, std::max(1, length));
    request.from.copyTo(out);
    // Flights overlap a little so the next strip is on its way as one lands.
    const double flight = std::min(1.0, 1.5 / count);
    const auto travelled = [&](int k) {
        const double start = count > 1 ? k * (1.0 - flight) / (count - 1) : 0.0;
        const double t = std::clamp((request.progress - start) / flight, 0.0, 1.0);
        return 1.0 - (1.0 - t) * (1.0 - t);  // slows as it lands
    };
    // Strip k covers [edge(k), edge(k + 1)) counted from the side it builds up from.
    const auto edge = [&](int k) { return k * length / count; };
    const auto copy = [&](int k, int at) {
        const int a = fromLow ? edge(k) : length - edge(k + 1);
        const int b = fromLow ? edge(k + 1) : length - edge(k);
        if (b <= a) return;
        const cv::Mat piece = alongX ? request.to.colRange(a, b) : request.to.rowRange(a, b);
        PlaceShifted(piece, out, alongX ? at : 0, alongX ? 0 : at);
    };
    int landed = 0;
    // Starts rise with k, so once one strip is still in the air all later ones are too; landed
    // strips are copied at their final place.
    while (landed < count && travelled(landed) >= 1.0) {
        copy(landed, fromLow ? edge(landed) : length - edge(landed + 1));
        ++landed;
    }
    // The strips still in the air, the nearest to landing drawn last, on top.
    for (int k = count - 1; k >= landed; --k) {
        const double e = travelled(k);
        if (e <= 0.0) continue;
        const int size = edge(k + 1) - edge(k);
        if (fromLow) {
            // From the low side a strip starts just past the far end and travels back to its
            // place: length 1000, 4 strips, strip 1 half way (e 0.5) sits at 250 + 750 * 0.5 =
            // 625.
            copy(k, Round(edge(k) + (length - edge(k)) * (1.0 - e)));
        } else {
            const int target = length - edge(k + 1);
            copy(k, Round(-size + (target + size) * e));
        }
    }
}

// Entering from the left with length 1000 and progress 0.5, columns 0..499 show the new picture
// flat and its columns 500..999 are squeezed into a 100-pixel roll at 500..599.
void Unroll(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const int side = std::clamp(parameters.direction, 0, 3);
    const bool alongX = side < 2;
    const bool fromLow = side % 2 == 0;
    const int length = alongX ? out.cols : out.rows;
    const auto span = [&](const cv::Mat& picture, int a, int b) -> cv::Mat {
        return alongX ? picture.colRange(a, b) : picture.rowRange(a, b);
    };
    request.from.copyTo(out);
    const int open = Round(request.progress * length);
    // The roll is a tenth of the length but narrows to what is left, reaching 0 at progress 1,
    // where the early return below ends the effect.
    const int roll = std::min(std::max(1, length / 10), length - open);
    // The unrolled part lies flat in place; the rest is wound up on the roll.
    const int openA = fromLow ? 0 : length - open;
    if (open > 0) {
        cv::Mat region = span(out, openA, openA + open);
        span(request.to, openA, openA + open).copyTo(region);
    }
    if (roll <= 0) return;
    const int rollA = fromLow ? open : length - open - roll;
    const cv::Mat wound =
        fromLow ? span(request.to, open, length) : span(request.to, 0, length - open);
    cv::Mat face = span(out, rollA, rollA + roll);
    PlaceScaled(wound, face, cv::Rect(0, 0, face.cols, face.rows));
    // Shade the roll like a lit cylinder: bright in the middle, darker at its rims.
    std::vector<int> light(static_cast<size_t>(roll));
    // Factors are in 256ths: a 100-pixel roll gives its rim pixels 117 and its middle 256, which
    // leaves a pixel unchanged after the shift by 8.
    for (int i = 0; i < roll; ++i) {
        light[i] = Round(256.0 * (0.45 + 0.55 * std::sin(CV_PI * (i + 0.5) / roll)));
    }
    for (int y = 0; y < face.rows; ++y) {
        auto* row = face.ptr<std::uint8_t>(y);
        for (int x = 0; x < face.cols; ++x) {
            const int l = light[alongX ? x : y];
            for (int c = 3 * x; c < 3 * x + 3; ++c)
                row[c] = static_cast<std::uint8_t>(row[c] * l >> 8);
        }
    }
}

// Integer halves give the right and bottom quarters the odd pixel; each quarter is pinned at its
// outer corner (anchors 0, 2, 6, 8, or sides 4..7 for the slide) and works towards the centre.
void Quarters(const FrameRequest& request, const EffectParameters& parameters, cv::Mat& out) {
    const int midX = out.cols / 2;
    const int midY = out.rows / 2;
    const cv::Rect quarters[4] = {{0, 0, midX, midY},
                                  {midX, 0, out.cols - midX, midY},
                                  {0, midY, midX, out.rows - midY},
                                  {midX, midY, out.cols - midX, out.rows - midY}};
    static constexpr int kCorner[4] = {0, 2, 6, 8};  // anchors
    for (int i = 0; i < 4; ++i) {
        if (quarters[i].empty()) continue;
        const cv::Mat from = request.from(quarters[i]);
        const cv::Mat to = request.to(quarters[i]);
        cv::Mat target = out(quarters[i]);
        const FrameRequest part = SubRequest(request, from, to);
        switch (parameters.variant) {
            case 0:
                RectWipe(part, {kCorner[i], 0, kGrowX | kGrowY}, target);
                break;
            case 1:
                Expand(part, {kCorner[i], 0, kGrowX | kGrowY}, target);
                break;
            default:
                SlideIn(part, {4 + i, 0, 0}, target);
                break;
        }
    }
}

}  // namespace tesselux::transitions::basic
