#pragma once

#include <functional>
#include <string>

#include <opencv2/core.hpp>

namespace tesselux {

class Console;

// Loads the current source picture of the source list as the picture the
// next mosaic is built from: its preview, the source bitmap and its mask.
class PictureLoader {
public:
    explicit PictureLoader(Console& console) : console_(console) {}

    // A picture that cannot be read leaves the previous one in place; no
    // message is shown.
    void LoadPicture();

    // LoadPicture in two halves around the decoding, for a caller that
    // decodes on a worker (LoadSourcePicture). The first logs and keeps the
    // path and shows the preview; it answers the path (empty: no source).
    std::string BeginLoad();
    // The decoded picture goes in place when `loaded`, with the transparency
    // choices it allows; the fly timers stop either way.
    void FinishLoad(bool loaded, bool hasAlpha, const cv::Mat& bitmap, const cv::Mat& mask);

    // Told after the fly timers were stopped, so a flight in progress can
    // end its placement.
    std::function<void()> flightsStopped;

private:
    Console& console_;
};

}  // namespace tesselux
