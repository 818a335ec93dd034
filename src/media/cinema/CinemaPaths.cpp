/*
 * Works out where each cinema tile flies to and where it is at a given progress. StartPattern
 * derives a far point from the tile's home by one of ten patterns. Jitter can then replace that
 * point with a small offset around home for two path families. MaskScatter can instead aim every
 * tile into the dark area of a mask that FitMaskToMosaic has padded and scaled to the mosaic.
 * PathPosition and PathBob map progress, where 0 is home, to a pixel position between home and the
 * far point, using the far point's phase byte and angle. All randomness comes from the caller's
 * generator.
 */
#include "media/cinema/CinemaPaths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <opencv2/imgproc.hpp>

#include "common/Random.h"
#include "common/Rounding.h"

namespace tesselux {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kPiF = std::numbers::pi_v<float>;

// The direction from the mosaic centre to the tile, plus up to 14 degrees.
float ExplosionAngle(const CinemaGeometry& g, const CinemaPoint& home, RandomGenerator& random) {
    // atan2 takes the x offset first, so sin(theta) gives the x share and cos(theta) the y share,
    // which is how the callers use it. For example, a tile with the centre's X and a larger Y has
    // theta0 = 0.
    const double theta0 = std::atan2(home.X - g.W / 2.0, home.Y - g.H / 2.0);
    return static_cast<float>(theta0 + random.Random(15) * kPi / 180.0);
}

// Patterns 6..9: a straight push off the mosaic in one direction.
void Push(int sx, int sy, int rx, int ry, const CinemaGeometry& g, const CinemaPoint& home,
          CinemaPoint& far, RandomGenerator& random) {
    // The push clears the mosaic by at least its full size on the moving axis, plus a draw up to
    // the room between home and that edge. The other axis gets sign 0 and keeps its home value.
    // For example, pattern 6 with H = 600 and home.Y = 100 moves the tile down by 600 plus
    // Random(500).
    const int dx = random.Random(rx) + g.W;
    const int dy = random.Random(ry) + g.H;
    far.X = home.X + sx * dx;
    far.Y = home.Y + sy * dy;
}

void Scatter(int rangeX, int rangeY, const CinemaPoint& home, CinemaPoint& far,
             RandomGenerator& random) {
    // Each axis draws its own sign and then its own distance, so the far point falls in a box of
    // half-size rangeX by rangeY around home.
    const int s1 = RandomSign(random);
    far.X = home.X + s1 * random.Random(rangeX);
    const int s2 = RandomSign(random);
    far.Y = home.Y + s2 * random.Random(rangeY);
}

// Maps the phase byte onto a full turn: 0 gives 0, and 255 gives 2*pi.
float Phase(const CinemaPoint& far) { return 2.0f * kPiF * far.Random / 255.0f; }

cv::Point Along(double g, const CinemaPoint& home, const CinemaPoint& far) {
    // This is linear interpolation from home (g = 0) to far (g = 1). A g outside 0..1 overshoots
    // past an end, and family 5 relies on that.
    return {Round(home.X + g * (far.X - home.X)), Round(home.Y + g * (far.Y - home.Y))};
}

}  // namespace

int RandomSign(RandomGenerator& random) { return random.Random(100) <= 50 ? -1 : 1; }

void StartPattern(int pattern, const CinemaGeometry& g, const CinemaPoint& home, CinemaPoint& far,
                  RandomGenerator& random) {
    const int hx = home.X;
    const int hy = home.Y;
    switch (pattern) {
        case 0:
            Scatter(g.W, g.H, home, far, random);
            break;
        case 1: {
            const float theta = ExplosionAngle(g, home, random);
            // The distance out is half the smaller side plus a draw up to the larger side. It is
            // drawn separately for X and Y, so the point drifts a little off theta.
            const double r = std::min(g.W / 2.0, g.H / 2.0);
            const int reach = std::max(g.W, g.H);
            far.X = hx + Round((r + random.Random(reach)) * std::sin(theta));
            far.Y = hy + Round((r + random.Random(reach)) * std::cos(theta));
            break;
        }
        case 2: {
            const float theta = ExplosionAngle(g, home, random);
            // The point lands on the ellipse through the mosaic's edge midpoints, in the tile's
            // outward direction. For example, W = 800, H = 600 and theta = 0 give (400, 600).
            far.X = Round(g.W / 2.0 + (g.W / 2.0) * std::sin(theta));
            far.Y = Round(g.H / 2.0 + (g.H / 2.0) * std::cos(theta));
            break;
        }
        case 3: {
            // kx and ky shrink the pattern-2 ellipse separately per axis, in hundredths, so the
            // far point falls inside the ellipse rather than on it.
            const float kx = static_cast<float>(random.Random(100) / 100.0);
            const float ky = static_cast<float>(random.Random(100) / 100.0);
            const float theta = ExplosionAngle(g, home, random);
            far.X = Round(g.W / 2.0 + (g.W / 2.0) * kx * std::sin(theta));
            far.Y = Round(g.H / 2.0 + (g.H / 2.0) * ky * std::cos(theta));
            break;
        }
        // Patterns 4 and 5 keep the tile's row and send it into a strip two cells wide at the left
        // or right edge.
        case 4:
            far.X = random.Random(2 * g.CW);
            far.Y = hy;
            break;
        case 5:
            far.X = random.Random(2 * g.CW) + (g.W - 2 * g.CW);
            far.Y = hy;
            break;
        // Each Push gets a sign pair and the room toward its edge: 6 moves down by H - hy, 7 up by
        // hy, 8 left by hx, and 9 right by W - hx.
        case 6:
            Push(0, 1, 0, g.H - hy, g, home, far, random);
            break;
        case 7:
            Push(0, -1, 0, hy, g, home, far, random);
            break;
        case 8:
            Push(-1, 0, hx, 0, g, home, far, random);
            break;
        case 9:
            Push(1, 0, g.W - hx, 0, g, home, far, random);
            break;
        default:
            break;
    }
}

void Jitter(int family, const CinemaGeometry& g, const CinemaPoint& home, CinemaPoint& far,
            RandomGenerator& random) {
    // The jitter box is a fiftieth of the mosaic for family 2 and a seventy-fifth for family 6.
    // For example, W = 1500 gives Random(30) or Random(20) on x.
    if (family == 2) {
        Scatter(Round(g.W / 50.0), Round(g.H / 50.0), home, far, random);
    } else if (family == 6) {
        Scatter(Round(g.W / 75.0), Round(g.H / 75.0), home, far, random);
    }
}

cv::Mat FitMaskToMosaic(const cv::Mat& mask, int W, int H) {
    if (mask.empty() || W <= 0 || H <= 0) {
        return {};
    }
    cv::Mat bgr;
    cv::Mat eight = mask;
    if (mask.depth() == CV_16U) {
        mask.convertTo(eight, CV_8U, 1.0 / 256.0);
    }
    if (eight.channels() == 4) {
        // Transparent parts are outside: lay the picture on white.
        std::vector<cv::Mat> planes;
        cv::split(eight, planes);
        cv::Mat alpha;
        // This is an alpha-weighted blend onto white. A fully transparent pixel becomes 255 in
        // every channel, which is never below the inside threshold.
        planes[3].convertTo(alpha, CV_32F, 1.0 / 255.0);
        cv::Mat colour;
        cv::merge(std::vector<cv::Mat>{planes[0], planes[1], planes[2]}, colour);
        colour.convertTo(colour, CV_32FC3);
        cv::Mat alpha3;
        cv::merge(std::vector<cv::Mat>{alpha, alpha, alpha}, alpha3);
        cv::Mat white(colour.size(), CV_32FC3, cv::Scalar::all(255.0));
        cv::Mat blended = colour.mul(alpha3) + white.mul(cv::Scalar::all(1.0) - alpha3);
        blended.convertTo(bgr, CV_8UC3);
    } else if (eight.channels() == 1) {
        cv::cvtColor(eight, bgr, cv::COLOR_GRAY2BGR);
    } else {
        bgr = eight;
    }
    const int mw = bgr.cols;
    const int mh = bgr.rows;
    int cw = mw;
    int ch = mh;
    // The canvas grows along one axis to the W:H aspect and keeps the picture's size on the other.
    // For example, W = 1600, H = 900 and a 1000 x 1000 mask give a 1778 x 1000 canvas, with the
    // mask at x offset 389.
    if (static_cast<double>(W) / H > static_cast<double>(mw) / mh) {
        ch = mh;
        cw = Round(static_cast<double>(W) / H * mh);
    } else {
        cw = mw;
        ch = Round(static_cast<double>(H) / W * mw);
    }
    cv::Mat canvas(std::max(ch, 1), std::max(cw, 1), CV_8UC3, cv::Scalar::all(255));
    const int ox = Round((cw - mw) / 2.0);
    const int oy = Round((ch - mh) / 2.0);
    const cv::Rect target = cv::Rect(ox, oy, mw, mh) & cv::Rect(0, 0, canvas.cols, canvas.rows);
    if (!target.empty()) {
        bgr(cv::Rect(target.x - ox, target.y - oy, target.width, target.height))
            .copyTo(canvas(target));
    }
    cv::Mat red;
    // Channel 2 is red in OpenCV's BGR order. Nearest-pixel resizing keeps the mask values unmixed
    // at edges.
    cv::extractChannel(canvas, red, 2);
    cv::Mat fitted;
    cv::resize(red, fitted, cv::Size(W, H), 0, 0, cv::INTER_NEAREST_EXACT);
    return fitted;
}

bool MaskScatter(const cv::Mat& fitted, const CinemaGeometry& g, int columns, int rows,
                 CinemaPositions& far, RandomGenerator& random, int retriesPerTile) {
    const int n = columns * rows;
    // far is indexed 1..n, so it needs more than n entries. The fitted mask must already be
    // exactly the mosaic's size.
    if (fitted.empty() || fitted.cols != g.W || fitted.rows != g.H || n <= 0 ||
        static_cast<int>(far.size()) <= n) {
        return false;
    }
    const auto inside = [&fitted](int px, int py) {
        return px >= 0 && py >= 0 && px < fitted.cols && py < fitted.rows &&
               fitted.at<std::uint8_t>(py, px) < kMaskInsideBelow;
    };
    // Draws stay one cell away from each edge: px runs from CW across rangeX values, and py does
    // the same vertically.
    const int rangeX = g.W - 2 * g.CW;
    const int rangeY = g.H - 2 * g.CH;
    // The points the random draws can reach, listed only when a tile runs
    // out of retries.
    std::vector<cv::Point> reachable;
    bool listed = false;
    std::vector<cv::Point> chosen(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        bool found = false;
        for (int attempt = 0; attempt < retriesPerTile && !found; ++attempt) {
            const int px = g.CW + random.Random(rangeX);
            const int py = g.CH + random.Random(rangeY);
            if (inside(px, py)) {
                chosen[i] = {px, py};
                found = true;
            }
        }
        if (!found) {
            // The inside pixels are listed once, on the first tile that misses every retry, and
            // the list is reused after that. An empty list returns false with far untouched,
            // because far is only written after every tile has a point.
            if (!listed) {
                listed = true;
                const int xEnd = g.CW + std::max(rangeX, 1);
                const int yEnd = g.CH + std::max(rangeY, 1);
                for (int py = g.CH; py < yEnd; ++py) {
                    for (int px = g.CW; px < xEnd; ++px) {
                        if (inside(px, py)) {
                            reachable.emplace_back(px, py);
                        }
                    }
                }
            }
            if (reachable.empty()) {
                return false;
            }
            chosen[i] = reachable[random.Random(static_cast<int>(reachable.size()))];
        }
    }
    for (int i = 1; i <= n; ++i) {
        // Subtracting half a cell centres the tile on the chosen point. For example, CW = 40 turns
        // x = 300 into far.X = 280.
        far[i].X = Round(chosen[i].x - g.CW / 2.0);
        far[i].Y = Round(chosen[i].y - g.CH / 2.0);
    }
    // Every dark cell gets a tile of its own, whatever the first pass missed.
    // A drawn tile already given to another dark cell passes the cell on to
    // the next free tile, so no cell loses its tile to a later one.
    std::vector<bool> taken(static_cast<std::size_t>(n) + 1, false);
    int free = n;
    for (int c = 1; c <= columns && free > 0; ++c) {
        for (int r = 1; r <= rows && free > 0; ++r) {
            // Cells are walked by column and then by row. Each cell centre inside the mask
            // overwrites one random tile's first-pass point with that centre.
            const int px = Round((c - 0.5) * g.CW);
            const int py = Round((r - 0.5) * g.CH);
            if (inside(px, py)) {
                int k = random.Random(n - 1) + 1;
                // Probing wraps from tile n back to 1; for example, with n = 4, k = 4 goes to 1.
                // The loops stop when free reaches 0, so a free tile always exists here.
                while (taken[k]) {
                    k = k % n + 1;
                }
                taken[k] = true;
                --free;
                far[k].X = px;
                far[k].Y = py;
            }
        }
    }
    return true;
}

cv::Point PathPosition(int family, float x, const CinemaPoint& home, const CinemaPoint& far,
                       const PathArgs& a) {
    const double hx = home.X;
    const double hy = home.Y;
    const double dx = far.X - home.X;
    const double dy = far.Y - home.Y;
    switch (family) {
        case 0:
            return Along(x, home, far);
        case 1: {
            const float twoPi = 2.0f * kPiF;
            // The far point matters here only through its phase. The radius is min(W, H) times x,
            // over one full turn. For example, 800 x 600 at x = 0.5 gives radius 300.
            const float t = twoPi * x;
            const double m = std::min(a.W, a.H);
            const double radius = (m / twoPi) * t;
            const double angle = static_cast<double>(t) + Phase(far);
            return {Round(hx + radius * std::sin(angle)), Round(hy + radius * std::cos(angle))};
        }
        case 2: {
            // Both axes get the same sine term, so the wave swings along a diagonal by up to a
            // tenth of the larger side. The drift is minus x times the home-to-far offset.
            const double amplitude = Round(std::max(a.W, a.H) / 10.0);
            const float fourPi = 4.0f * kPiF;
            const double w = std::sin(x * (static_cast<double>(fourPi) + Phase(far)));
            return {Round(hx + amplitude * w - x * dx), Round(hy + amplitude * w - x * dy)};
        }
        case 3: {
            const float phi = Phase(far);
            // Expanding the sums puts the point at fraction x of W and H from home, at angle beta
            // - phi, where beta wobbles within plus or minus pi/8.
            const float beta = static_cast<float>(kPi / 8.0 * std::sin(2.0 * kPi * x + phi));
            const float s = static_cast<float>(x * std::sin(static_cast<double>(beta)));
            const float c = static_cast<float>(x * std::cos(static_cast<double>(beta)));
            const double sp = std::sin(static_cast<double>(phi));
            const double cp = std::cos(static_cast<double>(phi));
            return {Round(hx + (s * sp + c * cp) * a.W), Round(hy + (s * cp - c * sp) * a.H)};
        }
        case 4: {
            // A sigmoid runs over a window 0.3 long that starts at 0.68 times the tile's relative
            // height, so lower tiles leave later. For example, hy = H/2 gives the midpoint at x =
            // 0.49.
            const float s0 = static_cast<float>(0.68 * (hy / a.H));
            const float e0 = s0 + 0.3f;
            const float z = static_cast<float>(-6.0 + 12.0 * (x - s0) / (e0 - s0));
            const double g = 1.0 / (1.0 + std::exp(-static_cast<double>(z)));
            return Along(g, home, far);
        }
        case 5: {
            const float angle = 4.0f * kPiF * x;
            // g overshoots and comes back: x = 0.625 gives 1.25, x = 0.875 gives 0, and x = 1
            // gives 1.
            const double g = x * (1.0 + std::sin(static_cast<double>(angle)));
            return Along(g, home, far);
        }
        case 6: {
            // omega turns 5 * halfDuration * frameRate radians over the run; for example, 2 s at
            // 25 fps gives 250. The factor d is about 0.95 at x = 0.95 and about 0.05 at x = 1, so
            // the shake fades out.
            const float omega = static_cast<float>(5.0 * a.halfDuration * a.frameRate * x +
                                                   far.Random * kPi / 255.0);
            const float angle = static_cast<float>(far.Angle * kPi / 180.0);
            const float z = static_cast<float>(-3.0 + 6.0 * (x - 0.95) / 0.05);
            const float d =
                static_cast<float>(1.0 - 1.0 / (1.0 + std::exp(-static_cast<double>(z))));
            return {Round(hx + d * std::abs(dx) * std::sin(omega) * std::sin(angle)),
                    Round(hy + d * std::abs(dy) * std::cos(omega) * std::cos(angle))};
        }
        default:
            return {home.X, home.Y};
    }
}

cv::Point PathBob(float x, const CinemaPoint& home, const CinemaPoint& far, int W, int H) {
    // The path makes four sine periods. X goes from home to far with a sway that grows to W/50,
    // while Y only bobs by H/50 around home.Y and never uses far.Y.
    const double u = 8.0f * kPiF * x;
    const double X = x * far.X + x * (W / 50.0) * std::sin(u) + (1.0 - x) * home.X;
    const double Y = home.Y + (H / 50.0) * std::sin(u);
    return {Round(X), Round(Y)};
}

}  // namespace tesselux
