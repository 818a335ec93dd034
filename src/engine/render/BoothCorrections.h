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

// Which of the two operations touched the pixels.
struct CorrectionSteps {
    bool Tone = false;      // brightness, contrast and saturation
    bool Channels = false;  // the red, green and blue intensities

    bool operator==(const CorrectionSteps&) const = default;
};

// Applies the corrections to an 8-bit bitmap of 3 channels (blue, green,
// red) or 4 (alpha kept) in place: brightness, contrast and saturation when
// any of them is set, then the channel intensities when any of those is set.
// Other bitmaps are left alone. Brightness shifts every channel by up to half
// the range; contrast scales around the middle grey (x2 at +50, flat at -50);
// saturation moves each pixel away from its own grey (x2 at +100, grey at
// -100); a channel's intensity scales it (x2 at +100, removed at -100).
CorrectionSteps ApplyBoothCorrections(cv::Mat& bitmap, const BoothCorrections& corrections);

}  // namespace tesselux
