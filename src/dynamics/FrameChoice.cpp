/*
 * Makes the frame file at a list position the current frame, and warns when its image loads but is
 * not square.
 */
#include "dynamics/FrameChoice.h"

#include <opencv2/imgcodecs.hpp>

#include "dynamics/Console.h"

namespace tesselux {

void FrameChosen(Console& console, int position) {
    SourceLists& lists = console.sourceLists();
    const auto& frames = lists.FrameFiles();
    if (position < 0 || position >= static_cast<int>(frames.size())) {
        return;
    }
    lists.SetCurrentFrame(position);
    const cv::Mat frame = cv::imread(frames[static_cast<std::size_t>(position)], cv::IMREAD_UNCHANGED);
    // An unreadable file gives an empty Mat and no warning, while a 300 x 200 frame triggers the
    // warning.
    if (!frame.empty() && frame.cols != frame.rows) {
        const InterfaceTexts& texts = console.texts();
        console.ports().dialogs.Warning(texts.Text(243) + "\r" + texts.Text(244));
    }
}

}  // namespace tesselux
