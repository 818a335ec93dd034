#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

#include "dynamics/console/MosaicDisplay.h"

namespace tesselux {

// Where the mosaic lies in a recorded frame, laid out as the view lays it out.
struct FrameLayout {
    cv::Size frame;
    cv::Rect mosaicArea;  // the scaled mosaic, centred on the background
    double scale = 0;     // mosaic pixels to frame pixels
};

// Without a view (a headless run) the recording shows the mosaic alone, as a
// full-HD projector would: scaled to fit this, never enlarged.
inline constexpr int kHeadlessFrameWidth = 1920;
inline constexpr int kHeadlessFrameHeight = 1080;

// The recording's picture size: the view's, or without one (`view` empty) the
// mosaic fitted into full HD; both sides made even, which the encoders need.
cv::Size RecordingFrameSize(cv::Size mosaic, cv::Size view);
// The mosaic fitted into `frame`, filling `fill` of the fitting size.
FrameLayout LayoutFrame(cv::Size frame, cv::Size mosaic, double fill);

// The mosaic scaled into its place on the background colour (0x00BBGGRR),
// 24-bit. Made once per change of the mosaic, not per frame.
cv::Mat FrameBackdrop(const cv::Mat& mosaic, const FrameLayout& layout, std::uint32_t background);

// Draws the photo layer over a frame as the audience sees it: stretched into
// the layer's rectangle mapped into the frame with its edges rounded to whole
// pixels, at the layer's opacity (and the bitmap's own alpha for a 32-bit
// layer that is not opaque), clipped to the frame. A hidden layer is left
// out, as on screen.
void DrawPhotoLayer(cv::Mat& frame, const PhotoLayer& layer, const FrameLayout& layout);

}  // namespace tesselux
