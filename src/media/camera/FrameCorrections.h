#pragma once

#include <opencv2/core.hpp>

namespace tesselux {

// The corrections the camera tab applies to every frame, in this order.
struct FrameCorrections {
    bool deinterlace = false;  // keep one field: every odd line repeats the even one above
    bool mirror = false;       // left to right
};

void CorrectFrame(cv::Mat& frame, FrameCorrections corrections);

}  // namespace tesselux
