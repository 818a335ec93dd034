#pragma once

#include <algorithm>
#include <cmath>

#include <opencv2/core.hpp>

namespace tesselux {

// The mosaic fills this share of the size that fits the view, leaving a thin
// margin of background around it.
inline constexpr double kViewFill = 0.98;

// Where a mosaic lies in an area: its whole-pixel size there and the scale
// that maps mosaic pixels onto it exactly.
struct MosaicFit {
    cv::Size size;
    double scale = 0;
};

// The mosaic scaled into `area` with its aspect kept, filling `fill` of the
// fitting size. One rule for the screen and the recording, so both agree.
inline MosaicFit FitMosaic(cv::Size mosaic, cv::Size area, double fill = kViewFill) {
    if (mosaic.empty() || area.width <= 0 || area.height <= 0) {
        return {};
    }
    const double fit = std::min(static_cast<double>(area.width) / mosaic.width,
                                static_cast<double>(area.height) / mosaic.height) *
                       fill;
    const cv::Size size(std::max(1, static_cast<int>(std::lround(mosaic.width * fit))),
                        std::max(1, static_cast<int>(std::lround(mosaic.height * fit))));
    // The scale comes from the whole-pixel size, so areas map exactly.
    return {size, static_cast<double>(size.width) / mosaic.width};
}

}  // namespace tesselux
