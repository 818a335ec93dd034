#include <cmath>

#include <opencv2/imgproc.hpp>

#include "media/transitions/PatternEffectsDrawing.h"
#include "media/transitions/PatternEffectsFamilies.h"

// Effects that move the pictures rather than mask them. direction is the way
// the pictures travel: 0 left, 1 right, 2 up, 3 down; the new picture enters
// from the opposite side.
namespace tesselux::transitions::pattern {

namespace {

struct Travel {
    cv::Point step;  // unit motion on screen
    int length;      // frame length along the motion
    int moved;       // pixels travelled so far
};

Travel TravelOf(const FrameRequest& request, int direction) {
    static const cv::Point kSteps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const cv::Point step = kSteps[std::clamp(direction, 0, 3)];
    const int length = step.x != 0 ? request.from.cols : request.from.rows;
    const int moved = static_cast<int>(std::lround(request.progress * length));
    return {step, length, moved};
}

// Copies `source` shifted by `offset` into `out`, clipped to `region`.
void CopyShifted(const cv::Mat& source, cv::Mat& out, cv::Point offset, cv::Rect region) {
    const cv::Rect target = region & cv::Rect(offset, source.size());
    if (target.empty()) return;
    source(target - offset).copyTo(out(target));
}

}  // namespace

// The old picture slides out on top at full speed; the new one is pushed in
// beneath it at half speed, so it always fills what the old one leaves.
void RenderPushAndSlideOut(const FrameRequest& request, const EffectParameters& parameters,
                           cv::Mat& out) {
    const Travel t = TravelOf(request, parameters.direction);
    const cv::Rect whole(cv::Point(0, 0), request.from.size());
    CopyShifted(request.to, out, t.step * ((t.moved - t.length) / 2), whole);
    CopyShifted(request.from, out, t.step * t.moved, whole);
}

// The new picture pushes in at full size; the old one is squeezed into the
// room that is left against the far edge.
void RenderPushAndSqueeze(const FrameRequest& request, const EffectParameters& parameters,
                          cv::Mat& out) {
    const Travel t = TravelOf(request, parameters.direction);
    const cv::Size size = request.from.size();
    const cv::Rect whole(cv::Point(0, 0), size);
    CopyShifted(request.to, out, t.step * (t.moved - t.length), whole);
    const int left = t.length - t.moved;
    if (left <= 0) return;
    cv::Rect room = whole;
    if (t.step.x != 0) {
        room.width = left;
        if (t.step.x > 0) room.x = t.moved;
    } else {
        room.height = left;
        if (t.step.y > 0) room.y = t.moved;
    }
    cv::Mat target = out(room);
    cv::resize(request.from, target, room.size(), 0, 0, cv::INTER_LINEAR);
}

}  // namespace tesselux::transitions::pattern
