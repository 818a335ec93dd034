/*
 * Curves of a placement's flight: its shrinking size, its crop closing in, and its path.
 */
#include "dynamics/animation/FlightCurves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/Rounding.h"

namespace tesselux {

int FlightSize(int a, int b, float t) {
    // At t = 0 fall is about 0.964, so with a = 40 and b = 400 the side is 387; at t = 1 fall is 0
    // and the side is a.
    const double fall = std::exp(-3.33 * t) - std::exp(-3.33);
    return Round(a - (a - b) * fall);
}

double CropProgress(float t) {
    const double end = std::exp(-3.33);
    const double fall = (std::exp(-3.33 * t) - end) / (1.0 - end);
    return std::clamp(1.0 - fall, 0.0, 1.0);
}

FlightPoint FlightPosition(double elapsedMs, double durationMs, const FlightPath& path) {
    // A zero duration counts as finished.
    const float ratio = durationMs > 0 ? static_cast<float>(elapsedMs / durationMs) : 1.0f;
    // The logistic runs from about 0.007 at the start, through 0.5 halfway, to 0.993 at the end.
    const float t = path.SlowStart ? 1.0f / (1.0f + std::exp(5.0f - 10.0f * ratio)) : ratio;
    const auto x0 = static_cast<float>(path.StartX);
    const auto y0 = static_cast<float>(path.StartY);
    const auto dx = static_cast<float>(path.TargetX - path.StartX);
    const auto dy = static_cast<float>(path.TargetY - path.StartY);
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    switch (path.Kind) {
        // The wobble's wave vanishes at t = 0, 0.5 and 1, and the spiral's offsets vanish at t =
        // 1, where turn is 0.
        case PathKind::Wobble: {
            const float wave = std::sin(kTwoPi * t);
            return {x0 + (dx + static_cast<float>(path.WobbleSignX) * wave * dx / 4.0f) * t,
                    y0 + (dy + static_cast<float>(path.WobbleSignY) * wave * dy / 4.0f) * t};
        }
        case PathKind::Spiral: {
            const float turn = (1.0f - t) * kTwoPi;
            return {x0 + (dx + turn * std::sin(turn) * dx / 6.0f) * t,
                    y0 + (dy + turn * std::cos(turn) * dy / 6.0f) * t};
        }
        case PathKind::Linear:
            break;
    }
    return {x0 + dx * t, y0 + dy * t};
}

}  // namespace tesselux
