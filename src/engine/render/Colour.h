#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include <opencv2/core.hpp>

namespace tesselux {

// A window colour 0x00BBGGRR as a 24-bit pixel (blue, green, red).
inline cv::Vec3b PixelOf(std::uint32_t colour) {
    return {static_cast<uchar>((colour >> 16) & 0xFF), static_cast<uchar>((colour >> 8) & 0xFF),
            static_cast<uchar>(colour & 0xFF)};
}

// Hue, saturation and lightness, each 0..1 (the standard HSL model).
struct Hsl {
    double h = 0.0;
    double s = 0.0;
    double l = 0.0;
};

namespace colour_detail {

// v / 255 for every channel value; the colour pass converts three million
// pixels, so the conversions below are inline and divide once.
inline const std::array<double, 256>& UnitTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int v = 0; v < 256; ++v) {
            t[static_cast<size_t>(v)] = v / 255.0;
        }
        return t;
    }();
    return table;
}

inline double HueToChannel(double p, double q, double t) {
    if (t < 0.0) {
        t += 1.0;
    }
    if (t > 1.0) {
        t -= 1.0;
    }
    if (t < 1.0 / 6.0) {
        return p + (q - p) * 6.0 * t;
    }
    if (t < 0.5) {
        return q;
    }
    if (t < 2.0 / 3.0) {
        return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    }
    return p;
}

// Round (halves to even) for a channel value, clamped to 0..255.
inline int RoundChannel(double value) {
    if (!(value > 0.0)) {
        return 0;
    }
    auto result = static_cast<int>(value);  // the floor, for positive values
    const double fraction = value - result;
    // Without branches: the fractions are random, so branches would mostly
    // be mispredicted.
    result += static_cast<int>(fraction > 0.5) | (static_cast<int>(fraction == 0.5) & (result & 1));
    return std::min(result, 255);
}

}  // namespace colour_detail

// The lightness alone, as ToHsl computes it.
inline double Lightness(int red, int green, int blue) {
    const auto& unit = colour_detail::UnitTable();
    const int high = std::max({red, green, blue});
    const int low = std::min({red, green, blue});
    return (unit[static_cast<size_t>(high)] + unit[static_cast<size_t>(low)]) / 2.0;
}

// The saturation alone, as ToHsl computes it.
inline double Saturation(int red, int green, int blue) {
    const auto& unit = colour_detail::UnitTable();
    const double high = unit[static_cast<size_t>(std::max({red, green, blue}))];
    const double low = unit[static_cast<size_t>(std::min({red, green, blue}))];
    const double delta = high - low;
    if (delta <= 0.0) {
        return 0.0;
    }
    return (high + low) / 2.0 > 0.5 ? delta / (2.0 - high - low) : delta / (high + low);
}

inline Hsl ToHsl(int red, int green, int blue) {
    const auto& unit = colour_detail::UnitTable();
    const double r = unit[static_cast<size_t>(red)];
    const double g = unit[static_cast<size_t>(green)];
    const double b = unit[static_cast<size_t>(blue)];
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    Hsl hsl;
    hsl.l = (high + low) / 2.0;
    const double delta = high - low;
    if (delta <= 0.0) {
        return hsl;
    }
    hsl.s = hsl.l > 0.5 ? delta / (2.0 - high - low) : delta / (high + low);
    double hue = 0.0;
    if (high == r) {
        hue = (g - b) / delta + (g < b ? 6.0 : 0.0);
    } else if (high == g) {
        hue = (b - r) / delta + 2.0;
    } else {
        hue = (r - g) / delta + 4.0;
    }
    hsl.h = hue / 6.0;
    return hsl;
}

// Back to 8-bit red, green, blue, each rounded.
inline void FromHsl(const Hsl& hsl, int& red, int& green, int& blue) {
    double r = hsl.l;
    double g = hsl.l;
    double b = hsl.l;
    if (hsl.s > 0.0) {
        const double q = hsl.l < 0.5 ? hsl.l * (1.0 + hsl.s) : hsl.l + hsl.s - hsl.l * hsl.s;
        const double p = 2.0 * hsl.l - q;
        r = colour_detail::HueToChannel(p, q, hsl.h + 1.0 / 3.0);
        g = colour_detail::HueToChannel(p, q, hsl.h);
        b = colour_detail::HueToChannel(p, q, hsl.h - 1.0 / 3.0);
    }
    red = colour_detail::RoundChannel(r * 255.0);
    green = colour_detail::RoundChannel(g * 255.0);
    blue = colour_detail::RoundChannel(b * 255.0);
}

// The ordinary 8-bit weighted mix: (w x a + (255 - w) x b) / 255, rounded.
inline int Blend(int a, int b, int weight) { return (weight * a + (255 - weight) * b + 127) / 255; }

}  // namespace tesselux
