#pragma once

#include <opencv2/core.hpp>

#include "dynamics/console/MosaicDisplay.h"

namespace tesselux {

// One recorded frame: the mosaic at its own size with the photo layer drawn
// over it as the audience sees it, stretched into the layer's rectangle with
// its edges rounded to whole pixels, at the layer's opacity (and the
// bitmap's own alpha for a 32-bit layer that is not opaque). A hidden layer
// is left out, as on screen. The result is 24-bit BGR.
cv::Mat ComposeFrame(const cv::Mat& mosaic, const PhotoLayer& layer);

}  // namespace tesselux
