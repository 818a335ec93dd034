/*
 * Applies the booth's colour corrections to an 8-bit bitmap in place. Each adjustment first builds
 * 256-entry lookup tables from the settings, then rewrites the first three channels of every pixel
 * through them, so a fourth channel such as alpha is never touched. ApplyBoothCorrections runs the
 * tone pass before the channel pass, and skips any pass whose settings are all zero.
 */
#include "engine/BoothCorrections.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <opencv2/core.hpp>

namespace tesselux {

namespace {

// Adds 0.5 before the truncating cast so that values round to nearest, and clamps the result to
// 0..255.
std::uint8_t Clamp(double value) {
    return static_cast<std::uint8_t>(std::clamp(value + 0.5, 0.0, 255.0));
}

// Brightness shifts every channel by up to half the range; contrast scales
// around the middle grey (x2 at +50, flat at -50); saturation moves each
// pixel away from (or toward) its own grey.
void AdjustTone(cv::Mat& bitmap, const BoothCorrections& c) {
    std::array<std::uint8_t, 256> tone{};
    const double shift = c.Brightness * 255.0 / 100.0;
    // Contrast +50 gives a gain of 2; -50 gives a gain of 0, which flattens every value to 128.
    const double gain = 1.0 + c.Contrast / 50.0;
    for (int v = 0; v < 256; ++v) {
        // With brightness 0 and contrast 25 (gain 1.5), v=200 gives (200-127.5)*1.5+127.5 =
        // 236.25, stored as 236.
        tone[static_cast<size_t>(v)] = Clamp((v + shift - 127.5) * gain + 127.5);
    }
    const double saturation = 1.0 + c.Saturation / 100.0;
    const int channels = bitmap.channels();
    for (int y = 0; y < bitmap.rows; ++y) {
        auto* pixel = bitmap.ptr<std::uint8_t>(y);
        for (int x = 0; x < bitmap.cols; ++x, pixel += channels) {
            const double b = tone[pixel[0]];
            const double g = tone[pixel[1]];
            const double r = tone[pixel[2]];
            // Grey uses the 0.299, 0.587, 0.114 weights, with the channels read in B, G, R order.
            const double grey = 0.299 * r + 0.587 * g + 0.114 * b;
            pixel[0] = Clamp(grey + (b - grey) * saturation);
            pixel[1] = Clamp(grey + (g - grey) * saturation);
            pixel[2] = Clamp(grey + (r - grey) * saturation);
        }
    }
}

// Each channel is scaled by 1 + value / 100: +100 doubles it, -100 removes it.
void AdjustChannels(cv::Mat& bitmap, const BoothCorrections& c) {
    std::array<std::array<std::uint8_t, 256>, 3> curve{};
    // Listed in B, G, R order to match the bitmap's channel order.
    const std::array<int, 3> values{c.Blue, c.Green, c.Red};
    for (size_t channel = 0; channel < 3; ++channel) {
        for (int v = 0; v < 256; ++v) {
            curve[channel][static_cast<size_t>(v)] = Clamp(v * (1.0 + values[channel] / 100.0));
        }
    }
    const int channels = bitmap.channels();
    for (int y = 0; y < bitmap.rows; ++y) {
        auto* pixel = bitmap.ptr<std::uint8_t>(y);
        for (int x = 0; x < bitmap.cols; ++x, pixel += channels) {
            for (size_t channel = 0; channel < 3; ++channel) {
                pixel[channel] = curve[channel][pixel[channel]];
            }
        }
    }
}

}  // namespace

void ApplyBoothCorrections(cv::Mat& bitmap, const BoothCorrections& corrections) {
    // Only 8-bit pictures with three or more channels are changed; anything else is returned
    // untouched.
    if (bitmap.empty() || bitmap.depth() != CV_8U || bitmap.channels() < 3) {
        return;
    }
    if (corrections.ChangesTone()) {
        AdjustTone(bitmap, corrections);
    }
    if (corrections.ChangesChannels()) {
        AdjustChannels(bitmap, corrections);
    }
}

}  // namespace tesselux
