#pragma once

#include <opencv2/core.hpp>

namespace tesselux {

// Where an interlude shows its frames: a view covering the mosaic view
// completely, hidden while no interlude runs.
class InterludeDisplay {
public:
    virtual ~InterludeDisplay() = default;
    // The size frames are made at: the mosaic view's, in pixels.
    virtual cv::Size FrameSize() const = 0;
    // Shows a finished 24-bit frame, fitted to the view with its aspect
    // ratio kept on the viewer's background colour; shows the view first
    // when it is hidden.
    virtual void ShowFrame(const cv::Mat& frame) = 0;
    // Hides the view and lets go of the last frame.
    virtual void Hide() = 0;
};

}  // namespace tesselux
