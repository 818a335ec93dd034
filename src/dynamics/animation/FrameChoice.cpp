/*
 * Sets the current frame from a position in the frames list and ignores any position outside it.
 * It then reads that frame's picture and warns when the picture is not square.
 */
#include "dynamics/animation/FrameChoice.h"

#include "dynamics/console/Console.h"
#include "engine/render/SourcePicture.h"

namespace tesselux {

void FrameChosen(Console& console, int position) {
    SourceLists& lists = console.sourceLists();
    const auto& frames = lists.FrameFiles();
    if (position < 0 || position >= static_cast<int>(frames.size())) {
        return;
    }
    lists.SetCurrentFrame(position);
    const cv::Mat frame = ReadPictureFile(frames[static_cast<std::size_t>(position)]);
    // An empty picture raises no warning, while a 300 x 200 one does.
    if (!frame.empty() && frame.cols != frame.rows) {
        const InterfaceTexts& texts = console.texts();
        console.ports().dialogs.Warning(texts.Text(243) + "\r" + texts.Text(244));
    }
}

}  // namespace tesselux
