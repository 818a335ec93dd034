#include "media/camera/FrameCorrections.h"

namespace tesselux {

void CorrectFrame(cv::Mat& frame, FrameCorrections corrections) {
    if (frame.empty()) {
        return;
    }
    if (corrections.deinterlace) {
        // Discarding the second field removes the combing of moving edges.
        for (int y = 1; y < frame.rows; y += 2) {
            frame.row(y - 1).copyTo(frame.row(y));
        }
    }
    if (corrections.mirror) {
        cv::flip(frame, frame, 1);
    }
}

}  // namespace tesselux
