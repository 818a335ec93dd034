#pragma once

#include <opencv2/core.hpp>

namespace tesselux {

// The six fixed corrections of booth photos ("Colours" tab). 0 leaves a
// quantity as it is; positive values raise it.
struct BoothCorrections {
    int Brightness = 0;  // -50..50
    int Contrast = 0;    // -50..50
    int Saturation = 0;  // -100..100
    int Red = 0;         // -100..100, the intensity of each channel
    int Green = 0;
    int Blue = 0;

    bool operator==(const BoothCorrections&) const = default;
    bool ChangesTone() const { return Brightness != 0 || Contrast != 0 || Saturation != 0; }
    bool ChangesChannels() const { return Red != 0 || Green != 0 || Blue != 0; }
};

// Applies the corrections to a 24-bit (or 32-bit, alpha kept) bitmap in
// place: brightness, contrast and saturation when any of them is set, then
// the channel intensities when any of those is set.
void ApplyBoothCorrections(cv::Mat& bitmap, const BoothCorrections& corrections);

}  // namespace tesselux
